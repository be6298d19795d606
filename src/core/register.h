#pragma once
namespace hd {
class BehaviourRegistry;
// Makes every behaviour of the descent core known to the scene loader by its name.
void registerCoreBehaviours(BehaviourRegistry& r);
} // namespace hd
