// The configuration's one owner: what a change notifies and saves, and when.
#include "config/config_store.hpp"
#include "config_test_support.hpp"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::config {
namespace {

using std::chrono::milliseconds;
using testing_support::read_file;
using testing_support::TempDir;
using testing_support::write_file;

// A clock the test moves by hand, with the one wait a store's timer can have.
struct FakeClock {
    milliseconds now{0};
    std::optional<milliseconds> deadline;
    std::function<void()> fire;

    void advance(milliseconds step) {
        now += step;
        if (deadline && *deadline <= now) {
            deadline.reset();
            std::exchange(fire, nullptr)();
        }
    }
};

class FakeTimer : public SettleTimer {
public:
    explicit FakeTimer(std::shared_ptr<FakeClock> clock) : clock_(std::move(clock)) {}
    void start(milliseconds delay, std::function<void()> fire) override {
        clock_->deadline = clock_->now + delay;
        clock_->fire = std::move(fire);
    }
    void stop() override {
        clock_->deadline.reset();
        clock_->fire = nullptr;
    }

private:
    std::shared_ptr<FakeClock> clock_;
};

// What one listener heard: the theme before and after each change.
struct Heard {
    std::vector<std::pair<std::string, std::string>> themes;
};

class ConfigStoreTest : public testing::Test {
protected:
    std::shared_ptr<ConfigStore> make_store(std::string directory) {
        return ConfigStore::create(Config{}, std::make_unique<FakeTimer>(clock_),
                                   std::move(directory));
    }

    std::string file() const { return dir_ / "config.toml"; }
    bool saved() const { return std::filesystem::exists(file()); }
    // The saved configuration (reading it must not write the defaults, as loading would).
    Config on_disk() const {
        auto parsed = Config::from_toml(read_file(file()));
        EXPECT_TRUE(parsed.has_value()) << file();
        return parsed.value_or(Config{});
    }

    static std::function<void(Config&)> theme(std::string name) {
        return [name](Config& config) {
            config.appearance.theme = name;
        };
    }

    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    TempDir dir_;
    std::shared_ptr<ConfigStore> store_ = make_store(dir_.path());
};

TEST_F(ConfigStoreTest, AChangeIsTheConfigurationIsHeardAndIsSaved) {
    Heard heard;
    auto subscription = store_->subscribe([&](const Config& before, const Config& after) {
        heard.themes.emplace_back(before.appearance.theme, after.appearance.theme);
        // Listeners see the change already in place.
        EXPECT_EQ(&after, &store_->current());
    });
    ConfigHandle view = store_->view();

    EXPECT_TRUE(store_->update(theme("nord"), SaveTiming::now));
    EXPECT_EQ(view->appearance.theme, "nord");
    EXPECT_EQ(on_disk().appearance.theme, "nord");
    ASSERT_EQ(heard.themes.size(), 1u);
    EXPECT_EQ(heard.themes[0],
              std::make_pair(std::string(DEFAULT_THEME_NAME), std::string("nord")));

    // The view keeps the store it shows.
    store_.reset();
    EXPECT_EQ(view->appearance.theme, "nord");
}

TEST_F(ConfigStoreTest, AnEditThatChangesNothingIsNeitherHeardNorSaved) {
    struct Case {
        const char* name;
        std::function<void(Config&)> edit;
    };
    const std::vector<Case> cases{
        {"no edit",
         [](Config&) {
         }},
        {"the same value",
         [](Config& c) {
             c.appearance.font_size = Config{}.appearance.font_size;
         }},
        // Brought back by normalisation to what is already configured.
        {"an out-of-range value",
         [](Config& c) {
             c.terminal.scrollback_lines = 10'000'000;
         }},
        {"an unknown cursor",
         [](Config& c) {
             c.appearance.cursor_shape = "triangle";
         }},
    };
    ASSERT_TRUE(store_->update([](Config& c) { c.terminal.scrollback_lines = 1'000'000; },
                               SaveTiming::with_next_save));
    int heard = 0;
    auto subscription = store_->subscribe([&](const Config&, const Config&) { ++heard; });
    for (const auto& c : cases) {
        for (SaveTiming timing :
             {SaveTiming::now, SaveTiming::when_settled, SaveTiming::with_next_save}) {
            EXPECT_FALSE(store_->update(c.edit, timing)) << c.name;
        }
        store_->flush();
        clock_->advance(settle_delay * 2);
        EXPECT_EQ(heard, 0) << c.name;
        EXPECT_FALSE(saved()) << c.name;
    }
}

TEST_F(ConfigStoreTest, AChangeIsNormalisedBeforeItIsHeardAndSaved) {
    std::optional<Config> heard;
    auto subscription =
        store_->subscribe([&](const Config&, const Config& after) { heard = after; });
    ASSERT_TRUE(store_->update(
        [](Config& c) {
            c.terminal.scrollback_lines = 5;
            c.appearance.opacity = 2.0;
        },
        SaveTiming::now));
    EXPECT_EQ(store_->current().terminal.scrollback_lines, 100);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->terminal.scrollback_lines, 100);
    EXPECT_EQ(heard->appearance.opacity, 1.0);
    EXPECT_EQ(on_disk().terminal.scrollback_lines, 100);
}

TEST_F(ConfigStoreTest, SettlingChangesAreSavedOnceAfterTheLastOnePaused) {
    int heard = 0;
    auto subscription = store_->subscribe([&](const Config&, const Config&) { ++heard; });
    const milliseconds most = settle_delay - milliseconds(1);

    ASSERT_TRUE(store_->update(theme("n"), SaveTiming::when_settled));
    clock_->advance(most);
    ASSERT_TRUE(store_->update(theme("no"), SaveTiming::when_settled));
    clock_->advance(most);
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::when_settled));
    EXPECT_EQ(heard, 3) << "each change is heard at once";
    clock_->advance(most);
    EXPECT_FALSE(saved()) << "each change restarts the wait";

    clock_->advance(milliseconds(1));
    EXPECT_EQ(on_disk().appearance.theme, "nord");

    // Saved once: nothing writes the file again.
    std::filesystem::remove(file());
    clock_->advance(settle_delay * 2);
    store_->flush();
    EXPECT_FALSE(saved());
}

TEST_F(ConfigStoreTest, FlushSavesAWaitingChangeOnce) {
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::when_settled));
    store_->flush();
    EXPECT_EQ(on_disk().appearance.theme, "nord");

    std::filesystem::remove(file());
    clock_->advance(settle_delay * 2);
    store_->flush();
    EXPECT_FALSE(saved()) << "the flushed change is not saved again";
}

TEST_F(ConfigStoreTest, AnImmediateSaveTakesAWaitingChangeAlong) {
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::when_settled));
    ASSERT_TRUE(store_->update([](Config& c) { c.window.is_maximized = true; }, SaveTiming::now));
    EXPECT_EQ(on_disk().appearance.theme, "nord");
    EXPECT_TRUE(on_disk().window.is_maximized);

    std::filesystem::remove(file());
    clock_->advance(settle_delay * 2);
    EXPECT_FALSE(saved()) << "the wait ended with the save";
}

TEST_F(ConfigStoreTest, AChangeForTheNextSaveWaitsForAnotherChange) {
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::with_next_save));
    EXPECT_EQ(store_->current().appearance.theme, "nord");
    clock_->advance(settle_delay * 2);
    store_->flush();
    EXPECT_FALSE(saved());

    ASSERT_TRUE(
        store_->update([](Config& c) { c.window.sidebar_visible = true; }, SaveTiming::now));
    EXPECT_EQ(on_disk().appearance.theme, "nord");
    EXPECT_TRUE(on_disk().window.sidebar_visible);
}

TEST_F(ConfigStoreTest, ListenersMayEndSubscriptionsWhileTheyAreHeard) {
    std::vector<std::string> calls;
    ConfigStore::Subscription first;
    ConfigStore::Subscription second;
    std::optional<ConfigStore::Subscription> third;
    // The first listener ends itself and the second; its captured state must survive its own
    // unsubscription while it runs.
    auto name = std::make_shared<std::string>("first");
    first = store_->subscribe([&, name](const Config&, const Config&) {
        first.reset();
        second.reset();
        calls.push_back(*name);
    });
    second = store_->subscribe([&](const Config&, const Config&) { calls.push_back("second"); });
    third = store_->subscribe([&](const Config&, const Config&) {
        calls.push_back("third");
        third.reset(); // destroyed, not just reset, while it runs
    });
    name.reset();

    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::now));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    ASSERT_TRUE(store_->update(theme("dracula"), SaveTiming::now));
    EXPECT_TRUE(calls.empty());

    // A listener that joins while the others are heard hears the next change.
    std::optional<ConfigStore::Subscription> late;
    auto joining = store_->subscribe([&](const Config&, const Config&) {
        if (!late) {
            late =
                store_->subscribe([&](const Config&, const Config&) { calls.push_back("late"); });
        }
    });
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::now));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(store_->update(theme("dracula"), SaveTiming::now));
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}

TEST_F(ConfigStoreTest, ASubscriptionMayOutliveItsStore) {
    int heard = 0;
    auto subscription = store_->subscribe([&](const Config&, const Config&) { ++heard; });
    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::when_settled));
    store_.reset();
    EXPECT_FALSE(clock_->deadline) << "a store that goes leaves no wait behind";
    subscription.reset();
    EXPECT_EQ(heard, 1);
}

TEST_F(ConfigStoreTest, AFailedSaveKeepsTheChangeForTheNextSave) {
    // The configuration directory cannot be made while a file stands in its place.
    const std::string directory = dir_ / "ombrix";
    write_file(directory, "not a directory");
    store_ = make_store(directory);

    ASSERT_TRUE(store_->update(theme("nord"), SaveTiming::now));
    EXPECT_EQ(store_->current().appearance.theme, "nord");

    std::filesystem::remove(directory);
    ASSERT_TRUE(
        store_->update([](Config& c) { c.general.confirm_on_close = false; }, SaveTiming::now));
    const auto saved = Config::from_toml(read_file(directory + "/config.toml"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->appearance.theme, "nord");
    EXPECT_FALSE(saved->general.confirm_on_close);
}

} // namespace
} // namespace ombrix::config
