#pragma once
// Core library: toolkit-free (no GTK, GDK, libadwaita or VTE).

#include "config/config.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The one owner of the process's configuration: every change goes through it, it saves, and it
// tells whoever follows the configuration what changed.
namespace ombrix::config {

// How long a change waits for the next one before it is saved: a resize drag or a name typed
// letter by letter sends a stream of changes, and each save rewrites and flushes config.toml on
// the main thread.
inline constexpr std::chrono::milliseconds settle_delay{400};

// When a change reaches config.toml.
enum class SaveTiming {
    now,
    // Once no further change has come for settle_delay (each change restarts the wait), or at
    // the next flush or immediate save, whichever is first.
    when_settled,
    // Only together with a later save of another change; never on its own.
    with_next_save,
};

// Runs one callback after a delay on the thread that uses the store. The toolkit side runs it
// on the main loop; tests run it on a clock of their own.
class SettleTimer {
public:
    virtual ~SettleTimer() = default;
    // Drops any wait in progress, then calls fire once after delay.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    // Drops any wait in progress.
    virtual void stop() = 0;
};

class ConfigStore : public std::enable_shared_from_this<ConfigStore> {
public:
    // Called after every change that altered the configuration, with the configuration before
    // and after it (after is current()). A listener may change the configuration again or end
    // its own or any other subscription.
    using Listener = std::function<void(const Config& before, const Config& after)>;

    // A listener's registration, ended by its destruction. Move-only; may outlive the store.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }

        void reset();

    private:
        friend class ConfigStore;
        struct Entry;
        explicit Subscription(std::shared_ptr<Entry> entry) : entry_(std::move(entry)) {}
        std::shared_ptr<Entry> entry_;
    };

    // The store of this configuration (normalised here). Saves go to config.toml in the
    // configuration directory of the moment, or in directory when one is given. The store owns
    // the timer.
    static std::shared_ptr<ConfigStore> create(Config initial, std::unique_ptr<SettleTimer> timer,
                                               std::optional<std::string> directory = {});

    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;
    // A change still waiting is not saved here: the owner flushes when the process ends.
    ~ConfigStore();

    const Config& current() const { return config_; }

    // A read-only view of the configuration that keeps the store alive; it always shows the
    // current configuration.
    ConfigHandle view() const;

    // Applies edit to a copy of the configuration and normalises it. When that changed
    // anything, the change becomes the configuration, is saved as timing says, and the
    // listeners hear of it; otherwise nothing happens. Returns whether anything changed. A
    // failed save leaves the change in memory, for the next save, and is not shown.
    bool update(const std::function<void(Config&)>& edit, SaveTiming timing);

    // Saves at once a change that waits to settle; does nothing when none waits.
    void flush();

    [[nodiscard]] Subscription subscribe(Listener listener);

    // Why saves cannot reach the file, noted at start-up for the first window to say once:
    // take_unsaved_notice hands it out a single time.
    void set_unsaved_notice(std::string reason) { unsaved_notice_ = std::move(reason); }
    std::optional<std::string> take_unsaved_notice() { return std::exchange(unsaved_notice_, {}); }

private:
    ConfigStore(Config initial, std::unique_ptr<SettleTimer> timer,
                std::optional<std::string> directory);
    void save();
    void notify(const Config& before);

    Config config_;
    std::unique_ptr<SettleTimer> timer_;
    std::optional<std::string> directory_;
    bool save_waiting_ = false;
    std::vector<std::weak_ptr<Subscription::Entry>> listeners_;
    std::optional<std::string> unsaved_notice_;
};

using StoreHandle = std::shared_ptr<ConfigStore>;

} // namespace ombrix::config
