/*
 * Answers a screen reader's questions about the window tree: which objects there are, how they
 * nest, where they lie and how they relate. An object is a window or a numbered part of one, and
 * most answers start from description(), which keeps what a window says of itself until the window
 * manager's generation moves on. Child windows that are not exposed are passed over and their own
 * children move up, so children() and parent() have to skip the same windows. Rectangles start in
 * platform coordinates, with y growing upwards, and told() turns them into what a reader gets.
 */
#include "accessibility/accessible_tree.h"

#include <algorithm>
#include <charconv>

namespace vwm::a11y {
namespace {

// Takes one spelling for each number, so that two different paths never mean the same object: "0"
// and "12" pass, "" and "012" do not. Ten digits are enough for 4294967295.
bool parse_number(std::string_view text, unsigned long& out) {
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text has to be used up: from_chars reads "12x" as 12 without an error, but stops
    // short of the end.
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string object_path(ObjectRef ref) {
    if (ref.is_root())
        return kRootPath;
    // Window 12 ends in "/12", and its part 3 in "/12_3"; parse_object_path() has to take back
    // exactly these forms.
    std::string path = std::string(kAccessiblePrefix) + "/" + std::to_string(ref.hwnd);
    if (ref.part >= 0) {
        path += '_';
        path += std::to_string(ref.part);
    }
    return path;
}

std::optional<ObjectRef> parse_object_path(std::string_view path) {
    if (path == kRootPath)
        return ObjectRef{};
    const std::string prefix = std::string(kAccessiblePrefix) + "/";
    if (!path.starts_with(prefix))
        return std::nullopt;
    path.remove_prefix(prefix.size());
    // Without a '_' this is npos, and substr(0, npos) below takes the whole rest, so one call
    // reads the window number of both forms.
    const std::size_t sep = path.find('_');
    unsigned long hwnd = 0;
    unsigned long part = 0;
    // Zero would make a root reference, which has its own path. The upper bound turns down
    // ten-digit numbers that a 64-bit unsigned long still holds.
    if (!parse_number(path.substr(0, sep), hwnd) || hwnd == 0 || hwnd > 0xFFFFFFFFul)
        return std::nullopt;
    if (sep == std::string_view::npos)
        return ObjectRef{static_cast<HWND>(hwnd), -1};
    // "12_" fails here on the empty text and "12_3_4" on the second '_'. The limit keeps the part
    // number well inside an int.
    if (!parse_number(path.substr(sep + 1), part) || part > 0xFFFFu)
        return std::nullopt;
    return ObjectRef{static_cast<HWND>(hwnd), static_cast<int>(part)};
}

const AccessibleDescription& AccessibleTree::description(HWND hwnd) const {
    // The first call after a change empties the whole cache, not just this window's entry, and
    // ends every reference handed out before.
    if (generation_ != wm_.accessible_generation()) {
        descriptions_.clear();
        generation_ = wm_.accessible_generation();
    }
    // Only windows there are kept: a client's made-up handle adds nothing.
    static const AccessibleDescription none;
    if (!wm_.find(hwnd))
        return none;
    auto it = descriptions_.find(hwnd);
    // Adding to an unordered_map leaves references to its other entries valid, so descriptions of
    // several windows can be held together between changes.
    if (it == descriptions_.end())
        it = descriptions_.emplace(hwnd, wm_.describe(hwnd)).first;
    return it->second;
}

bool AccessibleTree::is_top_level(HWND hwnd) const {
    const Window* w = wm_.find(hwnd);
    return w && w->parent == HWND_DESKTOP;
}

bool AccessibleTree::exposed(HWND hwnd) const {
    const Window* w = wm_.find(hwnd);
    if (!w || hwnd == HWND_DESKTOP)
        return false;
    // Only a class with `accessible` set can hide its window. For the others the test stops before
    // description(), so no description is made just to learn this.
    return !w->cls || !w->cls->accessible || description(hwnd).exposed;
}

std::optional<ObjectInfo> AccessibleTree::info(ObjectRef ref) const {
    ObjectInfo out;
    if (ref.is_root()) {
        // is_root() looks at the handle alone, so handle 0 with part 2 gets this far and is turned
        // down here.
        if (ref.part != -1)
            return std::nullopt;
        out.node.name = "vantrel";
        return out;
    }
    // An unknown handle would get the empty description, which passes the range check below for
    // part -1, and `w` would then be null.
    if (!wm_.find(ref.hwnd) || ref.hwnd == HWND_DESKTOP)
        return std::nullopt;
    const AccessibleDescription& d = description(ref.hwnd);
    if (ref.part >= static_cast<int>(d.parts.size()) || ref.part < -1)
        return std::nullopt;
    out.exposed = d.exposed;
    out.node = ref.part < 0 ? d.self : d.parts[static_cast<std::size_t>(ref.part)];
    out.states = atspi_states(out.node.states);
    const Window* w = wm_.find(ref.hwnd);
    // A part without a place (an item of a pull-down that is not open) is
    // there, but not on the screen.
    const bool placed = ref.part < 0 || !out.node.rect.empty();
    // Visible comes from the window alone, so its parts share it even when they have no place.
    // Showing asks for more: the window tree shows the window, the part has a place, and the host
    // does not stand for that area.
    if (w->visible())
        out.states |= state_bit(atspi_state::Visible);
    if (wm_.tree().is_showing(ref.hwnd) && placed && !hidden_by_host(ref))
        out.states |= state_bit(atspi_state::Showing);
    // Only a top-level window itself can be active, never its parts or child windows.
    if (ref.part < 0 && w->parent == HWND_DESKTOP && wm_.activation().active() == ref.hwnd)
        out.states |= state_bit(atspi_state::Active);
    if (focused() == ref)
        out.states |= state_bit(atspi_state::Focused);
    return out;
}

// Puts a hidden child's own exposed children where the child would have stood. With children 5
// (hidden, holding 8 and 9) and 7, the list is 8, 9, 7.
void AccessibleTree::exposed_children(HWND hwnd, std::vector<ObjectRef>& out) const {
    const Window* w = wm_.find(hwnd);
    if (!w)
        return;
    // In the order they were made, which stays put when the z-order changes.
    std::vector<HWND> kids = w->children;
    std::sort(kids.begin(), kids.end());
    for (HWND child : kids) {
        if (exposed(child))
            out.push_back(ObjectRef{child, -1});
        else
            exposed_children(child, out);
    }
}

std::vector<ObjectRef> AccessibleTree::children(ObjectRef ref) const {
    std::vector<ObjectRef> out;
    if (ref.is_root()) {
        std::vector<HWND> tops = wm_.tree().top_level_windows();
        std::sort(tops.begin(), tops.end());
        for (HWND top : tops) {
            // A top-level window that is not exposed is left out whole; its children do not move
            // up to the root as they would further down.
            if (exposed(top))
                out.push_back(ObjectRef{top, -1});
        }
        return out;
    }
    if (!wm_.find(ref.hwnd))
        return out;
    const AccessibleDescription& d = description(ref.hwnd);
    for (std::size_t i = 0; i < d.parts.size(); ++i) {
        // A part directly under the window has parent -1, the same value a window's own reference
        // carries, so this test serves windows and parts alike.
        if (d.parts[i].parent == ref.part)
            out.push_back(ObjectRef{ref.hwnd, static_cast<int>(i)});
    }
    // Child windows hang below the window, never below a part, and follow the parts.
    // index_in_parent() counts in this order.
    if (ref.part < 0)
        exposed_children(ref.hwnd, out);
    return out;
}

HWND AccessibleTree::exposed_parent(HWND hwnd) const {
    const Window* w = wm_.find(hwnd);
    // Stops at the desktop and gives 0, which ObjectRef reads as the root; a top-level window gets
    // there at once.
    while (w && w->parent != HWND_DESKTOP && w->parent != 0) {
        if (exposed(w->parent))
            return w->parent;
        w = wm_.find(w->parent);
    }
    return 0;
}

ObjectRef AccessibleTree::parent(ObjectRef ref) const {
    if (ref.is_root())
        return ref;
    if (ref.part >= 0) {
        const AccessibleDescription& d = description(ref.hwnd);
        if (ref.part < static_cast<int>(d.parts.size()))
            return ObjectRef{ref.hwnd, d.parts[static_cast<std::size_t>(ref.part)].parent};
        // A part number the window no longer has falls back to the window itself.
        return ObjectRef{ref.hwnd, -1};
    }
    return ObjectRef{exposed_parent(ref.hwnd), -1};
}

int AccessibleTree::index_in_parent(ObjectRef ref) const {
    if (ref.is_root())
        return -1;
    const std::vector<ObjectRef> siblings = children(parent(ref));
    const auto it = std::find(siblings.begin(), siblings.end(), ref);
    // A window that is not exposed stands in no list of children, so its index is -1.
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// info() calls this for the Focused state, so nothing here may call info() in turn.
std::optional<ObjectRef> AccessibleTree::focused() const {
    HWND f = wm_.activation().focus();
    if (!f || !wm_.find(f))
        return std::nullopt;
    // Focus in a window that is not exposed counts for the nearest exposed one above it. With none
    // up to the desktop, `f` becomes 0 and nothing is focused.
    while (f && !exposed(f))
        f = exposed_parent(f);
    if (!f)
        return std::nullopt;
    const AccessibleDescription& d = description(f);
    if (d.focused_part >= 0 && d.focused_part < static_cast<int>(d.parts.size()))
        return ObjectRef{f, d.focused_part};
    // A client area with nothing to read takes no focus of its own: the
    // reader stays on the window it belongs to.
    if (d.self.role == AccessibleRole::Panel && d.self.name.empty() && d.parts.empty() &&
        children(ObjectRef{f, -1}).empty())
        if (const HWND up = exposed_parent(f))
            return ObjectRef{up, -1};
    return ObjectRef{f, -1};
}

Rect AccessibleTree::platform_rect(ObjectRef ref) const {
    if (ref.is_root() || !wm_.find(ref.hwnd))
        return Rect{};
    const Rect window = wm_.tree().screen_rect(ref.hwnd);
    if (ref.part < 0)
        return window;
    const AccessibleDescription& d = description(ref.hwnd);
    if (ref.part >= static_cast<int>(d.parts.size()))
        return Rect{};
    const Rect r = d.parts[static_cast<std::size_t>(ref.part)].rect;
    if (r.empty())
        return Rect{};
    // Part rectangles count from the window's origin: a part at (10, 20) in a window at (100, 50)
    // lies at (110, 70) on the platform's screen.
    return r.translated(window.x, window.y);
}

ScreenRect AccessibleTree::extents(ObjectRef ref, bool screen) const {
    return told(ref, platform_rect(ref), screen);
}

ScreenRect AccessibleTree::extents_within(ObjectRef ref, Rect in_window, bool screen) const {
    if (ref.is_root() || !wm_.find(ref.hwnd) || in_window.empty())
        return ScreenRect{};
    const Rect window = wm_.tree().screen_rect(ref.hwnd);
    return told(ref, in_window.translated(window.x, window.y), screen);
}

HWND AccessibleTree::drawn_in(ObjectRef ref) const {
    if (ref.part >= 0) {
        const AccessibleDescription& d = description(ref.hwnd);
        if (ref.part < static_cast<int>(d.parts.size()) &&
            d.parts[static_cast<std::size_t>(ref.part)].drawn_in)
            return d.parts[static_cast<std::size_t>(ref.part)].drawn_in;
    }
    return wm_.tree().top_level_of(ref.hwnd);
}

std::optional<Rect> AccessibleTree::hidden_part(HWND top) const {
    const Rect window = wm_.tree().screen_rect(top);
    const Rect shown = wm_.driver().host_shown_rect(top, window);
    if (shown == window)
        return std::nullopt;
    // The value is the rectangle that is shown, not the one that is missing.
    return shown;
}

bool AccessibleTree::hidden_by_host(ObjectRef ref) const {
    const HWND top = wm_.tree().top_level_of(ref.hwnd);
    if (drawn_in(ref) != top)
        return false;  // an open pull-down's items, drawn in the pull-down
    const std::optional<Rect> shown = hidden_part(top);
    return shown && platform_rect(ref).intersect(*shown).empty();
}

ScreenRect AccessibleTree::told(ObjectRef ref, Rect r, bool screen) const {
    if (r.empty())
        return ScreenRect{};
    // Asked even when `screen` is false, since the loop below climbs to an owner only where the
    // driver cannot place windows.
    const std::optional<ScreenRect> on_screen = wm_.driver().host_screen_rect(r);
    if (screen && on_screen)
        return *on_screen;
    const HWND own = wm_.tree().top_level_of(ref.hwnd);
    HWND top = own;
    // Where the host keeps windows' places to itself, a pull-down stands
    // where we placed it against the window it belongs to, and is told in
    // that window's coordinates, so that a menu keeps its place below its bar.
    for (int depth = 0; !on_screen && depth < 16; ++depth) {
        const Window* w = wm_.find(top);
        const HWND owner = w && w->no_activate ? wm_.tree().top_level_of(w->owner) : HWND{0};
        if (!owner || owner == top)
            break;
        top = owner;
    }
    // Told from the corner of what the host shows of that window; what lies
    // in the part the host stands for is not on the screen.
    const std::optional<Rect> shown = hidden_part(top);
    const Rect window = shown.value_or(wm_.tree().screen_rect(top));
    // Only what is drawn in the window it is measured against gets clipped. A pull-down, or an
    // item drawn in one, may rightly reach beyond that window.
    if (shown && top == own && drawn_in(ref) == own) {
        r = r.intersect(*shown);
        if (r.empty())
            return ScreenRect{};
    }
    // Platform y grows upwards and the told y downwards, so y is the distance between the top
    // edges: window top at 400 and object top at 380 give 20.
    return ScreenRect{r.x - window.x, window.top() - r.top(), r.cx, r.cy};
}

std::vector<std::pair<ObjectRef, int>> AccessibleTree::below(ObjectRef ref) const {
    std::vector<std::pair<ObjectRef, int>> out;
    // The start goes in at depth 0 and is never listed itself.
    std::vector<std::pair<ObjectRef, int>> pending{{ref, 0}};
    while (!pending.empty()) {
        const auto [at, depth] = pending.back();
        pending.pop_back();
        if (depth > 0)
            out.emplace_back(at, depth);
        const std::vector<ObjectRef> kids = children(at);
        // Children go on the stack last first, so the first comes off first and its whole subtree
        // is listed before its sibling. Objects at depth 64 are listed but not entered, which ends
        // the walk if parts name each other as parents.
        for (auto it = kids.rbegin(); it != kids.rend() && depth < 64; ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return out;
}

int AccessibleTree::z_rank(ObjectRef ref) const {
    const HWND drawn = drawn_in(ref);
    // The desktop's children stand front first.
    const std::vector<HWND> tops = wm_.tree().top_level_windows();
    const auto it = std::find(tops.begin(), tops.end(), drawn);
    // A window missing from the list ranks behind all the others, as the distance is then the
    // list's length.
    return static_cast<int>(it - tops.begin());
}

std::vector<ObjectRef> AccessibleTree::describing_labels(HWND window) const {
    std::vector<ObjectRef> labels;
    const Window* w = wm_.find(window);
    if (!w || w->parent != HWND_DESKTOP)
        return labels;
    const AccessibleRole role = description(window).self.role;
    if (role != AccessibleRole::Dialog && role != AccessibleRole::Alert)
        return labels;
    for (const auto& [ref, depth] : below(ObjectRef{window, -1})) {
        const auto found = info(ref);
        if (found && found->node.is_text && !found->node.name.empty())
            labels.push_back(ref);
    }
    return labels;
}

std::vector<std::pair<std::uint32_t, std::vector<ObjectRef>>> AccessibleTree::relations(ObjectRef ref) const {
    std::vector<std::pair<std::uint32_t, std::vector<ObjectRef>>> out;
    if (ref.is_root() || !wm_.find(ref.hwnd))
        return out;
    if (ref.part >= 0) {
        const AccessibleDescription& d = description(ref.hwnd);
        const int parent = ref.part < static_cast<int>(d.parts.size())
                               ? d.parts[static_cast<std::size_t>(ref.part)].parent
                               : -1;
        // A part with parent -1 lies directly in the window and gets no such relation; only parts
        // nested in other parts do.
        if (parent >= 0)
            out.push_back({kRelationNodeChildOf, {ObjectRef{ref.hwnd, parent}}});
    }
    // Parts carry the same handle as their dialog, so the part test keeps them from claiming its
    // labels.
    if (std::vector<ObjectRef> labels = describing_labels(ref.hwnd); ref.part < 0 && !labels.empty())
        out.push_back({kRelationDescribedBy, std::move(labels)});
    const HWND top = wm_.tree().top_level_of(ref.hwnd);
    if (top != ref.hwnd || ref.part >= 0) {
        // Looked up in the same list that DescribedBy is made from, so the two directions of the
        // relation always match.
        const std::vector<ObjectRef> labels = describing_labels(top);
        if (std::find(labels.begin(), labels.end(), ref) != labels.end())
            out.push_back({kRelationDescriptionFor, {ObjectRef{top, -1}}});
    }
    return out;
}

std::string AccessibleTree::description_text(ObjectRef ref) const {
    std::string text;
    if (ref.is_root() || ref.part >= 0)
        return text;
    for (ObjectRef label : describing_labels(ref.hwnd)) {
        if (const auto found = info(label))
            text += (text.empty() ? "" : " ") + found->node.name;
    }
    return text;
}

std::vector<ObjectRef> AccessibleTree::all() const {
    std::vector<ObjectRef> out;
    // The root is not listed. Top-level windows come off the stack from the back, the highest
    // handle first, while children inside each window keep their order.
    std::vector<ObjectRef> pending = children(ObjectRef{});
    while (!pending.empty()) {
        const ObjectRef ref = pending.back();
        pending.pop_back();
        out.push_back(ref);
        const std::vector<ObjectRef> kids = children(ref);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
    }
    return out;
}

}  // namespace vwm::a11y
