#pragma once
// The analytics service as the game calls it, and a local provider that appends one JSON
// object per call to a JSON Lines file (events.jsonl in the data folder).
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

class LocalAnalytics : public Analytics {
public:
    // An empty path keeps the events in memory only (tests).
    explicit LocalAnalytics(std::string path = {}) : path_(std::move(path)) {}
    void setCustomUserId(const std::string& id) override;
    void initialize() override;
    void progression(ProgressionStatus status, const std::string& name, int score) override;
    void resource(ResourceFlow flow, const std::string& currency, float amount,
                  const std::string& itemType, const std::string& itemId) override;

    // Calls by kind ("userId", "initialize", "progression", "resource").
    const std::map<std::string, int>& counts() const { return counts_; }
    const std::string& lastLine() const { return last_; }
    // Wall-clock source for the "time" field; tests fix it.
    void setClock(uint64_t (*ticks)()) { clock_ = ticks; }

private:
    void append(const std::string& kind, const std::string& fieldsJson);
    std::string path_;
    std::map<std::string, int> counts_;
    std::string last_;
    uint64_t (*clock_)() = nullptr;
    bool warned_ = false;
};

} // namespace hd
