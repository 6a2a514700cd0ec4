#include "config/config_store.hpp"

#include "config/storage.hpp"

#include <algorithm>
#include <utility>

namespace ombrix::config {

// Held by the subscription and, weakly, by the store. A notification in progress holds the
// entries it is going through, so a listener that ends a subscription (its own included) never
// destroys a callable that is running; the cleared flag tells the rest of that round to skip it.
struct ConfigStore::Subscription::Entry {
    Listener listener;
    bool subscribed = true;
};

ConfigStore::Subscription& ConfigStore::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void ConfigStore::Subscription::reset() {
    if (entry_) {
        entry_->subscribed = false;
        entry_.reset();
    }
}

ConfigStore::ConfigStore(Config initial, std::unique_ptr<SettleTimer> timer,
                         std::optional<std::string> directory)
    : config_(std::move(initial)), timer_(std::move(timer)), directory_(std::move(directory)) {
    config_.normalize();
}

std::shared_ptr<ConfigStore> ConfigStore::create(Config initial, std::unique_ptr<SettleTimer> timer,
                                                 std::optional<std::string> directory) {
    return std::shared_ptr<ConfigStore>(
        new ConfigStore(std::move(initial), std::move(timer), std::move(directory)));
}

ConfigStore::~ConfigStore() {
    // The timer's callback points at this store.
    timer_->stop();
}

ConfigHandle ConfigStore::view() const {
    return ConfigHandle(shared_from_this(), &config_);
}

bool ConfigStore::update(const std::function<void(Config&)>& edit, SaveTiming timing) {
    Config changed = config_;
    edit(changed);
    changed.normalize();
    if (changed == config_) {
        return false;
    }
    // Assigned, not replaced: views and listeners refer to this one record.
    const Config before = std::exchange(config_, std::move(changed));
    switch (timing) {
    case SaveTiming::now:
        save();
        break;
    case SaveTiming::when_settled:
        save_waiting_ = true;
        timer_->start(settle_delay, [this] { save(); });
        break;
    case SaveTiming::with_next_save:
        break;
    }
    notify(before);
    return true;
}

void ConfigStore::flush() {
    if (save_waiting_) {
        save();
    }
}

void ConfigStore::save() {
    // Every save writes the whole record, so a change still waiting goes with it.
    timer_->stop();
    save_waiting_ = false;
    // The failure is not shown; the configuration in memory stays as it is.
    (void)(directory_ ? save_config(config_, *directory_) : save_config(config_));
}

ConfigStore::Subscription ConfigStore::subscribe(Listener listener) {
    std::erase_if(listeners_, [](const auto& entry) { return entry.expired(); });
    auto entry = std::make_shared<Subscription::Entry>(std::move(listener));
    listeners_.push_back(entry);
    return Subscription(std::move(entry));
}

void ConfigStore::notify(const Config& before) {
    // A listener may subscribe or unsubscribe while this runs: it goes through the listeners
    // of the moment it started, alive as long as it needs them.
    std::vector<std::shared_ptr<Subscription::Entry>> round;
    round.reserve(listeners_.size());
    for (const auto& weak : listeners_) {
        if (auto entry = weak.lock()) {
            round.push_back(std::move(entry));
        }
    }
    for (const auto& entry : round) {
        if (entry->subscribed) {
            entry->listener(before, config_);
        }
    }
}

} // namespace ombrix::config
