// org.a11y.atspi.Text on label-like objects (AccessibleNode::is_text): the
// name as text a reader reviews by character, word and line, with each
// character's place on the screen; read-only, with no caret and no
// selection, as GTK's labels offer it.
#include <algorithm>
#include <climits>

#include "accessibility/object_lookup.h"
#include "accessibility/text_boundaries.h"
#include "base/cp437.h"

namespace vwm::a11y {
namespace {

// The text of an object that offers it: its name in code page 437 (one
// byte a character, as it was drawn), its characters' boxes, where its lines start.
struct LabelText {
    Found found;
    std::string cp437;
    std::vector<int> line_starts;
    int length() const { return static_cast<int>(cp437.size()); }
    // UTF-8 of characters [start, end), clamped to the text.
    std::string utf8(int start, int end) const {
        start = std::clamp(start, 0, length());
        end = std::clamp(end, start, length());
        return cp437_to_utf8(std::string_view(cp437).substr(static_cast<std::size_t>(start),
                                                            static_cast<std::size_t>(end - start)));
    }
    const Rect* box(int offset) const {
        const auto& boxes = found.info.node.character_boxes;
        if (offset < 0 || offset >= static_cast<int>(boxes.size()) ||
            boxes[static_cast<std::size_t>(offset)].empty())
            return nullptr;
        return &boxes[static_cast<std::size_t>(offset)];
    }
};

std::optional<LabelText> label_text(BusContext& ctx, const char* path, sd_bus_error* error) {
    auto found = lookup(ctx, path, error);
    if (!found)
        return std::nullopt;
    std::string cp437 = utf8_to_cp437(found->info.node.name).value_or("");
    LabelText t{std::move(*found), std::move(cp437), {}};
    // A line starts where a character stands lower than the one before it.
    const auto& boxes = t.found.info.node.character_boxes;
    const Rect* last = nullptr;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].empty())
            continue;
        if (last && boxes[i].y < last->y)
            t.line_starts.push_back(static_cast<int>(i));
        last = &boxes[i];
    }
    return t;
}

std::optional<LabelText> label_text(BusContext& ctx, sd_bus_message* m, sd_bus_error* error) {
    return label_text(ctx, sd_bus_message_get_path(m), error);
}

int get_character_count(sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* ud,
                        sd_bus_error* error) {
    const auto t = label_text(context(ud), path, error);
    if (!t)
        return -ENOENT;
    return sd_bus_message_append(reply, "i", static_cast<std::int32_t>(t->length()));
}

int get_caret_offset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                     sd_bus_error*) {
    return sd_bus_message_append(reply, "i", std::int32_t{-1});  // a label has no caret
}

int get_text(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto t = label_text(context(ud), m, error);
    if (!t)
        return -ENOENT;
    std::int32_t start = 0, end = 0;
    if (int r = sd_bus_message_read(m, "ii", &start, &end); r < 0)
        return r;
    if (end < 0)
        end = t->length();  // -1: to the end
    return sd_bus_reply_method_return(m, "s", t->utf8(start, end).c_str());
}

int reply_range(sd_bus_message* m, const LabelText& t, TextRange range) {
    return sd_bus_reply_method_return(m, "sii", t.utf8(range.start, range.end).c_str(),
                                      static_cast<std::int32_t>(range.start),
                                      static_cast<std::int32_t>(range.end));
}

// GetTextBeforeOffset, GetTextAtOffset and GetTextAfterOffset.
int text_around(sd_bus_message* m, void* ud, sd_bus_error* error, Around around) {
    auto& ctx = context(ud);
    const auto t = label_text(ctx, m, error);
    if (!t)
        return -ENOENT;
    std::int32_t offset = 0;
    std::uint32_t boundary = 0;
    if (int r = sd_bus_message_read(m, "iu", &offset, &boundary); r < 0)
        return r;
    if (boundary > static_cast<std::uint32_t>(TextBoundary::LineEnd))
        return refuse_call(m, ctx, error, "unknown text boundary");
    return reply_range(
        m, *t, text_range(t->cp437, t->line_starts, offset, static_cast<TextBoundary>(boundary), around));
}

int text_before(sd_bus_message* m, void* ud, sd_bus_error* error) {
    return text_around(m, ud, error, Around::Before);
}

int text_at(sd_bus_message* m, void* ud, sd_bus_error* error) {
    return text_around(m, ud, error, Around::At);
}

int text_after(sd_bus_message* m, void* ud, sd_bus_error* error) {
    return text_around(m, ud, error, Around::After);
}

int string_at(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto t = label_text(ctx, m, error);
    if (!t)
        return -ENOENT;
    std::int32_t offset = 0;
    std::uint32_t granularity = 0;
    if (int r = sd_bus_message_read(m, "iu", &offset, &granularity); r < 0)
        return r;
    if (granularity > 4)
        return refuse_call(m, ctx, error, "unknown text granularity");
    return reply_range(m, *t, text_piece(t->cp437, t->line_starts, offset, granularity));
}

int character_at(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto t = label_text(context(ud), m, error);
    if (!t)
        return -ENOENT;
    std::int32_t offset = 0;
    if (int r = sd_bus_message_read(m, "i", &offset); r < 0)
        return r;
    const std::int32_t ch = offset >= 0 && offset < t->length()
                                ? static_cast<std::int32_t>(cp437_to_unicode(
                                      static_cast<std::uint8_t>(t->cp437[static_cast<std::size_t>(offset)])))
                                : 0;
    return sd_bus_reply_method_return(m, "i", ch);
}

// Where characters [start, end) stand in the coordinates the call names: the
// union of their boxes; nothing for characters that are not drawn.
std::optional<ScreenRect> range_extents(BusContext& ctx, const LabelText& t, int start, int end,
                                        std::uint32_t coord_type) {
    if (coord_type > kCoordParent)
        return std::nullopt;
    std::optional<Rect> all;
    for (int i = std::max(start, 0); i < std::min(end, t.length()); ++i) {
        if (const Rect* b = t.box(i))
            all =
                all ? Rect::from_edges(std::min(all->left(), b->left()), std::min(all->bottom(), b->bottom()),
                                       std::max(all->right(), b->right()), std::max(all->top(), b->top()))
                    : *b;
    }
    if (!all)
        return ScreenRect{};
    return rect_in(ctx, t.found.ref, coord_type, &*all);
}

int reply_range_extents(sd_bus_message* m, BusContext& ctx, sd_bus_error* error, const LabelText& t,
                        int start, int end, std::uint32_t coord_type) {
    const auto e = range_extents(ctx, t, start, end, coord_type);
    if (!e)
        return refuse_call(m, ctx, error, "unknown coordinate type");
    return sd_bus_reply_method_return(m, "iiii", e->x, e->y, e->width, e->height);
}

int character_extents(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto t = label_text(ctx, m, error);
    if (!t)
        return -ENOENT;
    std::int32_t offset = 0;
    std::uint32_t coord_type = 0;
    if (int r = sd_bus_message_read(m, "iu", &offset, &coord_type); r < 0)
        return r;
    const std::int64_t next = std::int64_t{offset} + 1;
    return reply_range_extents(m, ctx, error, *t, offset,
                               static_cast<int>(std::min<std::int64_t>(next, INT32_MAX)), coord_type);
}

int range_extents_call(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto t = label_text(ctx, m, error);
    if (!t)
        return -ENOENT;
    std::int32_t start = 0, end = 0;
    std::uint32_t coord_type = 0;
    if (int r = sd_bus_message_read(m, "iiu", &start, &end, &coord_type); r < 0)
        return r;
    return reply_range_extents(m, ctx, error, *t, start, end, coord_type);
}

int offset_at_point(sd_bus_message* m, void* ud, sd_bus_error* error) {
    auto& ctx = context(ud);
    const auto t = label_text(ctx, m, error);
    if (!t)
        return -ENOENT;
    std::int32_t x = 0, y = 0;
    std::uint32_t coord_type = 0;
    if (int r = sd_bus_message_read(m, "iiu", &x, &y, &coord_type); r < 0)
        return r;
    if (coord_type > kCoordParent)
        return refuse_call(m, ctx, error, "unknown coordinate type");
    for (int i = 0; i < t->length(); ++i) {
        const Rect* b = t->box(i);
        const auto e = b ? rect_in(ctx, t->found.ref, coord_type, b) : std::nullopt;
        if (e && inside(*e, x, y))
            return sd_bus_reply_method_return(m, "i", static_cast<std::int32_t>(i));
    }
    return sd_bus_reply_method_return(m, "i", std::int32_t{-1});
}

// Attributes: none beyond the defaults, one run over the whole text.
int attributes(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto t = label_text(context(ud), m, error);
    if (!t)
        return -ENOENT;
    return sd_bus_reply_method_return(m, "a{ss}ii", 0, std::int32_t{0},
                                      static_cast<std::int32_t>(t->length()));
}

int attribute_run(sd_bus_message* m, void* ud, sd_bus_error* error) {
    const auto t = label_text(context(ud), m, error);
    if (!t)
        return -ENOENT;
    return sd_bus_reply_method_return(m, "a{ss}ii", 0, std::int32_t{0},
                                      static_cast<std::int32_t>(t->length()));
}

int no_attributes(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "a{ss}", 0);
}

int empty_value(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "s", "");
}

int no_selections(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "i", std::int32_t{0});
}

int no_selection(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "ii", std::int32_t{0}, std::int32_t{0});
}

int no_ranges(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "a(iisv)", 0);
}

// The caret, the selection and scrolling are not a label's to change.
int refuse_change(sd_bus_message* m, void* ud, sd_bus_error* error) {
    if (!label_text(context(ud), m, error))
        return -ENOENT;
    return sd_bus_reply_method_return(m, "b", 0);
}

const sd_bus_vtable kTextVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("CharacterCount", "i", get_character_count, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", get_caret_offset, 0, 0),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", string_at, 0),
    SD_BUS_METHOD("GetText", "ii", "s", get_text, 0),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", refuse_change, 0),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", text_before, 0),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", text_at, 0),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", text_after, 0),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", character_at, 0),
    SD_BUS_METHOD("GetAttributeValue", "is", "s", empty_value, 0),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", attributes, 0),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", no_attributes, 0),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", character_extents, 0),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", offset_at_point, 0),
    SD_BUS_METHOD("GetNSelections", "", "i", no_selections, 0),
    SD_BUS_METHOD("GetSelection", "i", "ii", no_selection, 0),
    SD_BUS_METHOD("AddSelection", "ii", "b", refuse_change, 0),
    SD_BUS_METHOD("RemoveSelection", "i", "b", refuse_change, 0),
    SD_BUS_METHOD("SetSelection", "iii", "b", refuse_change, 0),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", range_extents_call, 0),
    SD_BUS_METHOD("GetBoundedRanges", "iiiiuuu", "a(iisv)", no_ranges, 0),
    SD_BUS_METHOD("GetAttributeRun", "ib", "a{ss}ii", attribute_run, 0),
    SD_BUS_METHOD("GetDefaultAttributeSet", "", "a{ss}", no_attributes, 0),
    SD_BUS_METHOD("ScrollSubstringTo", "iiu", "b", refuse_change, 0),
    SD_BUS_METHOD("ScrollSubstringToPoint", "iiuii", "b", refuse_change, 0),
    SD_BUS_VTABLE_END,
};

bool is_text(const ObjectInfo& info) {
    return info.node.is_text;
}

}  // namespace

int add_text(BusContext& ctx) {
    return sd_bus_add_fallback_vtable(ctx.bus, nullptr, kAccessiblePrefix, kTextInterface, kTextVtable,
                                      find_object_offering<is_text>, &ctx);
}

}  // namespace vwm::a11y
