/*
 * Replaces the toolkit for tests of ui::PaneLayout, which is instantiated with FakeLeaf and
 * FakeHost. FakeWorld keeps every widget as a node keyed by its name, together with the content
 * children, named boxes, an operation log and a list of faults. FakeHost is the host interface the
 * layout calls, and it turns each call into changes to that world. FakePaned is the move-only
 * owning handle of one paned. A paned is freed only once it is both dropped and parentless, in
 * either order, and freeing it lets go of its children and may free child paneds in turn. Tests
 * compare describe(), ops and an empty faults list.
 */
#pragma once

#include "ui/pane/pane_layout.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A widget world without a toolkit for the pane layout: named leaf widgets, paneds with a
// start and an end slot, the content box and free-standing boxes. It keeps parent links like
// the toolkit does, refuses what the toolkit would refuse (placing a widget that still has a
// parent, using a paned after its owner dropped it) and records every operation.
namespace ombrix::test {

enum class Orient { horizontal = 0, vertical = 1 };

// Leaves are shared, so the mark set through the host is visible both to the test and to the
// layout that holds the same pointer.
struct FakePane {
    std::uint64_t id = 0;
    std::string widget;
    bool focused = false;
};
using FakeLeaf = std::shared_ptr<FakePane>;

class FakeWorld {
public:
    // Indexing `nodes` with an unknown name creates a parentless leaf with default values.
    struct Node {
        std::string parent; // "" none, "content", a paned or a box name
        bool is_paned = false;
        Orient orientation = Orient::horizontal;
        std::string start, end;
        ui::PaneArea area;      // as laid out; zero until the test lays it out
        int position = 0;       // a paned's divider
        bool dropped = false;   // the owner's handle is gone
        bool finalized = false; // dropped and unparented: the toolkit would have freed it
    };

    std::map<std::string, Node> nodes;
    std::vector<std::string> content;
    ui::PaneArea content_area;
    std::map<std::string, std::vector<std::string>> boxes;
    // Entries such as "new P1 V", "P1.start = a" or "drop P1 (empty)", in the order the calls
    // happened.
    std::vector<std::string> ops;
    // One entry per operation the toolkit would refuse; the refused operation changes nothing.
    std::vector<std::string> faults;
    std::string keyboard_focus;
    // Numbers new paneds P1, P2 and so on; it is never reset, so names stay unique for the life of
    // the world.
    int paned_counter = 0;

    void add_leaf_widget(const std::string& name) { nodes[name]; }

    // Setup only: it neither logs nor checks whether the widget already has a parent.
    void place_in_box(const std::string& box, const std::string& widget) {
        boxes[box].push_back(widget);
        nodes[widget].parent = box;
    }

    // An unknown widget and one without a parent both give "".
    std::string parent_of(const std::string& widget) const {
        auto it = nodes.find(widget);
        return it == nodes.end() ? std::string() : it->second.parent;
    }

    void log(std::string op) { ops.push_back(std::move(op)); }
    void fault(std::string what) { faults.push_back(std::move(what)); }

    // "V(top,H(a,b))" for the content; "|" between several content children.
    std::string describe() const {
        std::string out;
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (i > 0) {
                out += "|";
            }
            // Each content child is expected to have "content" as its parent; otherwise
            // describe_widget marks it with "!".
            out += describe_widget(content[i], "content");
        }
        return out;
    }

    // A widget the toolkit would free now: a paned whose handle is gone and which has no
    // parent. Its children are let go, as the toolkit's dispose does.
    void maybe_finalize(const std::string& name) {
        Node& node = nodes[name];
        // The finalized check stops a second run, for example when the recursion reaches a node
        // that was already freed.
        if (!node.is_paned || !node.dropped || !node.parent.empty() || node.finalized) {
            return;
        }
        node.finalized = true;
        log("finalize " + name +
            (node.start.empty() && node.end.empty() ? "" : " (with children)"));
        // A child's parent link is cleared before the recursion, so a child paned that was also
        // dropped is now parentless and is freed too; leaves only lose their parent.
        for (std::string* slot : {&node.start, &node.end}) {
            if (!slot->empty()) {
                nodes[*slot].parent.clear();
                maybe_finalize(*slot);
                slot->clear();
            }
        }
    }

    void set_slot(const std::string& paned, bool start, const std::string& child) {
        Node& p = nodes[paned];
        const char* side = start ? "start" : "end";
        // The call is logged before any check, so ops record refused calls as well.
        log(paned + "." + side + " = " + (child.empty() ? "-" : child));
        if (p.finalized) {
            fault("use of freed " + paned);
            return;
        }
        std::string& slot = start ? p.start : p.end;
        // Example: setting P1.start to "a" while "a" is in "content" records "set P1.start to a
        // while it is in content". The slot != child test lets the current child be set again
        // without a fault.
        if (!child.empty() && slot != child && !nodes[child].parent.empty()) {
            fault("set " + paned + "." + side + " to " + child + " while it is in " +
                  nodes[child].parent);
            return;
        }
        if (slot == child) {
            return;
        }
        const std::string old = slot;
        slot = child;
        // The replaced child is unparented and may be finalized, so swapping out a dropped paned
        // frees it at once.
        if (!old.empty()) {
            nodes[old].parent.clear();
            maybe_finalize(old);
        }
        if (!child.empty()) {
            nodes[child].parent = paned;
        }
    }

private:
    std::string describe_widget(const std::string& name, const std::string& expected_parent) const {
        auto it = nodes.find(name);
        if (it == nodes.end()) {
            return "?" + name;
        }
        const Node& node = it->second;
        std::string out;
        if (node.parent != expected_parent) {
            out += "!"; // the parent link disagrees with where the widget is shown
        }
        if (node.finalized) {
            out += "#";
        }
        if (!node.is_paned) {
            return out + name;
        }
        out += node.orientation == Orient::vertical ? "V(" : "H(";
        // Children are expected to have this paned as their parent; an unknown name is shown with
        // a leading "?".
        out += node.start.empty() ? "-" : describe_widget(node.start, name);
        out += ",";
        out += node.end.empty() ? "-" : describe_widget(node.end, name);
        return out + ")";
    }
};

// The owning handle of one fake paned; dropping it tells the world.
class FakePaned {
public:
    FakePaned() = default;
    FakePaned(FakeWorld* world, std::string name) : world_(world), name_(std::move(name)) {}
    FakePaned(FakePaned&& other) noexcept
        : world_(std::exchange(other.world_, nullptr)), name_(std::move(other.name_)) {}
    // The currently held paned is released first, so overwriting a handle drops it just as
    // destroying the handle would.
    FakePaned& operator=(FakePaned&& other) noexcept {
        if (this != &other) {
            release();
            world_ = std::exchange(other.world_, nullptr);
            name_ = std::move(other.name_);
        }
        return *this;
    }
    FakePaned(const FakePaned&) = delete;
    FakePaned& operator=(const FakePaned&) = delete;
    ~FakePaned() { release(); }

    const std::string& name() const { return name_; }

private:
    void release() {
        if (world_ == nullptr) {
            return;
        }
        // Dropping alone frees nothing while the paned still has a parent; it is freed later, when
        // it is detached or replaced.
        FakeWorld::Node& node = world_->nodes[name_];
        node.dropped = true;
        world_->log("drop " + name_ +
                    (node.start.empty() && node.end.empty() ? " (empty)" : " (holding children)"));
        world_->maybe_finalize(name_);
        world_ = nullptr;
    }

    FakeWorld* world_ = nullptr;
    std::string name_;
};

class FakeHost {
public:
    using Widget = std::string;
    using Paned = FakePaned;
    using Orientation = Orient;

    explicit FakeHost(FakeWorld& world) : world_(world) {}

    static std::uint64_t leaf_id(const FakeLeaf& leaf) { return leaf->id; }
    static std::string leaf_widget(const FakeLeaf& leaf) { return leaf->widget; }
    static std::string paned_widget(const FakePaned& paned) { return paned.name(); }

    // The returned handle is the only owner; letting it go logs a drop.
    FakePaned make_paned(Orient orientation) {
        const std::string name = "P" + std::to_string(++world_.paned_counter);
        FakeWorld::Node& node = world_.nodes[name];
        node.is_paned = true;
        node.orientation = orientation;
        world_.log("new " + name + (orientation == Orient::vertical ? " V" : " H"));
        return FakePaned(&world_, name);
    }

    void detach(const std::string& widget) {
        const std::string parent = world_.parent_of(widget);
        if (parent.empty()) {
            return;
        }
        world_.log("detach " + widget + " from " + parent);
        // Boxes are checked before paned slots, because box names are not nodes that hold slots.
        // Unlike the other removals, detach does not call maybe_finalize.
        if (parent == "content") {
            erase(world_.content, widget);
        } else if (world_.boxes.count(parent) != 0) {
            erase(world_.boxes[parent], widget);
        } else {
            FakeWorld::Node& p = world_.nodes[parent];
            if (p.start == widget) {
                p.start.clear();
            } else if (p.end == widget) {
                p.end.clear();
            }
        }
        world_.nodes[widget].parent.clear();
    }

    void set_start_child(const FakePaned& paned, const std::string& child) {
        world_.set_slot(paned.name(), true, child);
    }
    void set_end_child(const FakePaned& paned, const std::string& child) {
        world_.set_slot(paned.name(), false, child);
    }

    void clear_content() {
        world_.log("content clear");
        // Children are unparented before they may be finalized, the same order that maybe_finalize
        // itself needs.
        for (const std::string& child : world_.content) {
            world_.nodes[child].parent.clear();
            world_.maybe_finalize(child);
        }
        world_.content.clear();
    }
    void remove_first_content() {
        // The call is logged even when the content is empty.
        world_.log("content remove first");
        if (world_.content.empty()) {
            return;
        }
        const std::string child = world_.content.front();
        world_.content.erase(world_.content.begin());
        world_.nodes[child].parent.clear();
        world_.maybe_finalize(child);
    }
    void append_content(const std::string& widget) {
        world_.log("content append " + widget);
        FakeWorld::Node& node = world_.nodes[widget];
        // A freed widget and a widget that still has a parent are refused with a fault and are not
        // appended.
        if (node.finalized) {
            world_.fault("append of freed " + widget);
            return;
        }
        if (!node.parent.empty()) {
            world_.fault("append " + widget + " while it is in " + node.parent);
            return;
        }
        node.parent = "content";
        world_.content.push_back(widget);
    }

    static bool is_vertical(Orient orientation) { return orientation == Orient::vertical; }
    ui::PaneArea area_of(const std::string& widget) const {
        auto it = world_.nodes.find(widget);
        // An unknown widget yields a default PaneArea.
        return it == world_.nodes.end() ? ui::PaneArea{} : it->second.area;
    }
    ui::PaneArea content_area() const { return world_.content_area; }
    int position(const FakePaned& paned) const { return world_.nodes[paned.name()].position; }
    // The value is stored as given, with no clamping to the paned's size.
    void set_position(const FakePaned& paned, int position) {
        world_.nodes[paned.name()].position = position;
        world_.log(paned.name() + ".position = " + std::to_string(position));
    }

    void set_marked(const FakeLeaf& leaf, bool marked) {
        leaf->focused = marked;
        world_.log((marked ? "mark " : "unmark ") + leaf->widget);
    }
    // Only the widget name is recorded; marking and focus are kept apart, so a test can check each
    // of them on its own.
    void grab_focus(const FakeLeaf& leaf) {
        world_.keyboard_focus = leaf->widget;
        world_.log("grab " + leaf->widget);
    }

private:
    static void erase(std::vector<std::string>& list, const std::string& widget) {
        // Every occurrence of the widget is removed, not only the first.
        list.erase(std::remove(list.begin(), list.end(), widget), list.end());
    }

    // The host holds a reference, so the world must outlive the host.
    FakeWorld& world_;
};

using FakeLayout = ui::PaneLayout<FakeLeaf, FakeHost>;

} // namespace ombrix::test
