#pragma once
// The analytics service as the game calls it, and a local provider that appends one JSON
// object per call to a JSON Lines file (events.jsonl in the data folder).
#include <cstdint>
#include <map>
#include <string>

namespace hd {

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void setCustomUserId(const std::string& id) = 0;
    virtual void initialize() = 0;
    virtual void progression(ProgressionStatus status, const std::string& name, int score) = 0;
    virtual void resource(ResourceFlow flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) = 0;
};

// Each call is one line, its fields in this order:
//   {"time": "2026-12-24T07:33:37.123", "kind": "userId", "id": "..."}
//   {"time": ..., "kind": "initialize"}
//   {"time": ..., "kind": "progression", "status": "start|complete|fail", "name": ..., "score": 12}
//   {"time": ..., "kind": "resource", "flow": "source|sink", "currency": ..., "amount": 2.5,
//    "itemType": ..., "itemId": ...}
// "time" is the local wall-clock time (ISO 8601, no zone: it is the player's own clock).
// Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
//
// Every line goes out in one write() on a file opened for appending, so lines from two
// providers (or two runs) interleave whole and a crash can cut only the last line short; a
// line that was cut short is ended before the next one is written. A file that cannot be
// opened or written, or anything there but a regular file (a FIFO, a device), is logged once;
// the game goes on and the counts still count.
class LocalAnalytics : public Analytics {
public:
    // An empty path keeps the events in memory only (tests).
    explicit LocalAnalytics(std::string path = {}) : path_(std::move(path)) {}
    ~LocalAnalytics() override;
    LocalAnalytics(const LocalAnalytics&) = delete;
    LocalAnalytics& operator=(const LocalAnalytics&) = delete;

    void setCustomUserId(const std::string& id) override;
    void initialize() override;
    void progression(ProgressionStatus status, const std::string& name, int score) override;
    void resource(ResourceFlow flow, const std::string& currency, float amount,
                  const std::string& itemType, const std::string& itemId) override;

    // Calls by kind ("userId", "initialize", "progression", "resource").
    const std::map<std::string, int>& counts() const { return counts_; }
    // The last line, without its newline.
    const std::string& lastLine() const { return last_; }
    // Wall-clock source for the "time" field (local ticks, see device.h); tests fix it.
    void setClock(uint64_t (*ticks)()) { clock_ = ticks; }

private:
    void append(const std::string& kind, std::string line);
    bool openFile();
    void warnOnce(const std::string& what);
    uint64_t now() const;

    std::string path_;
    std::map<std::string, int> counts_;
    std::string last_;
    uint64_t (*clock_)() = nullptr;
    int fd_ = -1;
    bool lineOpen_ = false; // the file ends in a line cut short
    bool warned_ = false;
    bool refused_ = false; // not a regular file: never opened again this run
};

} // namespace hd
