#pragma once
// The process exit codes, as the README lists them.
namespace hd {

constexpr int kExitOk = 0;
constexpr int kExitNoMachine = 1;   // the machine cannot run the game: no display, no renderer
constexpr int kExitBadInput = 2;    // flags, input scripts or scene data that cannot be used
constexpr int kExitCannotWrite = 3; // a report or screenshot that cannot be written

} // namespace hd
