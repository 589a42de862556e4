/*
 * Lists, extracts or dumps the resources of a container file or of an ELF executable that carries
 * one in a section. Each command loads the whole file into a LoadedFile of its own and works on
 * the table parsed from it; extract and dump go through find, which checks the arguments before
 * loading. Failures along the way print one message to err and end in exit status 1.
 */
#include "commands.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "resources/dialog_template.h"
#include "resources/elf_section.h"
#include "resources/menu_template.h"
#include "resources/resource_problem.h"
#include "resources/resource_table.h"

namespace vrc {
namespace {

using vwm::res::Resource;
using vwm::res::ResourceTable;

constexpr std::uintmax_t kMaxInputFile = std::uintmax_t{1} << 30;

// A file's bytes and the table read from them (which points into them).
struct LoadedFile {
    // The table's resources refer to these bytes, so they must not be resized or freed while the
    // table or a Resource from it is in use.
    std::vector<std::uint8_t> bytes;
    ResourceTable table;
};

// Fills loaded and returns true, or writes the reason to err and returns false; the table is set
// only on success.
bool load(const std::string& path, LoadedFile& loaded, std::ostream& err) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        err << "vrc: cannot read " << path << ": " << ec.message() << "\n";
        return false;
    }
    // Checked before the buffer is sized, so an oversized file costs no memory. A file of exactly
    // 1 GiB still passes.
    if (size > kMaxInputFile) {
        err << "vrc: " << path << " is larger than vrc's limit for a container or executable: " << size
            << " bytes, at most " << kMaxInputFile << " (1 GiB)\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    loaded.bytes.resize(static_cast<std::size_t>(size));
    // A read that ends early also fails here, for example when the file shrank after its size was
    // taken.
    if (!in || !in.read(reinterpret_cast<char*>(loaded.bytes.data()), static_cast<std::streamsize>(size))) {
        err << "vrc: cannot read " << path << "\n";
        return false;
    }
    // The span starts as the whole file and is narrowed to the resource section for an ELF file,
    // so both kinds go through the same parser without copying.
    std::span<const std::uint8_t> container(loaded.bytes);
    if (vwm::res::looks_like_elf(container)) {
        auto section = vwm::res::find_elf_section(container, "vwm_resources");
        if (!section) {
            err << "vrc: " << path << ": " << section.error().message << "\n";
            return false;
        }
        container = *section;
    }
    auto table = ResourceTable::parse(container);
    if (!table) {
        // The parser sees only the container, so for an executable this offset is not a position
        // in the file itself.
        err << "vrc: " << path << ": at byte " << table.error().offset << ": " << table.error().message
            << "\n";
        return false;
    }
    loaded.table = std::move(table).value();
    return true;
}

std::string flags_text(const vwm::res::LoadFlags& flags) {
    std::string text = flags.preload ? "PRELOAD" : "LOADONCALL";
    text += flags.moveable ? " MOVEABLE" : " FIXED";
    if (flags.discardable) {
        text += " DISCARDABLE";
    }
    return text;
}

// The number is always shown, and a type without a name prints as, say, "type (300)".
std::string type_text(std::uint16_t type) {
    const auto name = vwm::res::resource_type_name(type);
    return (name.empty() ? std::string("type") : std::string(name)) + " (" + std::to_string(type) + ")";
}

// The result belongs to loaded, which the caller must keep alive while using it. Null means the
// reason is already in err, so callers just return 1.
const Resource* find(const std::string& file, const std::string& type_arg, const std::string& id_arg,
                     LoadedFile& loaded, std::ostream& err) {
    const auto type = vwm::res::parse_resource_type(type_arg);
    std::uint16_t id = 0;
    const auto [end, ec] = std::from_chars(id_arg.data(), id_arg.data() + id_arg.size(), id);
    // The id must be a decimal number that uses up the whole argument and fits 16 bits: "12x"
    // stops before the end and "65536" is out of range, so both are refused.
    if (!type || ec != std::errc{} || end != id_arg.data() + id_arg.size() || id_arg.empty()) {
        err << "vrc: bad resource type or id '" << type_arg << " " << id_arg << "'\n";
        return nullptr;
    }
    if (!load(file, loaded, err)) {
        return nullptr;
    }
    const Resource* resource = loaded.table.find(*type, id);
    if (resource == nullptr) {
        err << "vrc: " << file << " has no resource " << type_text(*type) << " " << id << "\n";
    }
    return resource;
}

}  // namespace

// A table without resources prints nothing and still counts as success.
int list_resources(const std::string& file, std::ostream& out, std::ostream& err) {
    LoadedFile loaded;
    if (!load(file, loaded, err)) {
        return 1;
    }
    for (const Resource& resource : loaded.table.resources()) {
        out << type_text(resource.type) << " id " << resource.id << " size " << resource.bytes.size()
            << " flags " << flags_text(resource.flags) << "\n";
    }
    return 0;
}

int extract_resource(const std::string& file, const std::string& type, const std::string& id,
                     std::ostream& out, std::ostream& err) {
    LoadedFile loaded;
    const Resource* resource = find(file, type, id, loaded, err);
    if (resource == nullptr) {
        return 1;
    }
    // The resource's bytes go out unchanged, with no header or newline.
    out.write(reinterpret_cast<const char*>(resource->bytes.data()),
              static_cast<std::streamsize>(resource->bytes.size()));
    // A write that put the stream in a failed state gives status 1, though without a message.
    return out ? 0 : 1;
}

// The resource's type picks the parser, and the parsed template is printed as text. Nothing
// reaches out unless parsing succeeded.
int dump_resource(const std::string& file, const std::string& type, const std::string& id, std::ostream& out,
                  std::ostream& err) {
    LoadedFile loaded;
    const Resource* resource = find(file, type, id, loaded, err);
    if (resource == nullptr) {
        return 1;
    }
    if (resource->type == vwm::res::RT_MENU) {
        const auto menu = vwm::res::parse_menu_template(resource->bytes);
        if (!menu) {
            err << "vrc: " << vwm::res::template_problem(resource->type, menu.error()) << "\n";
            return 1;
        }
        out << vwm::res::format_menu_template(*menu);
        return 0;
    }
    if (resource->type == vwm::res::RT_DIALOG) {
        const auto dialog = vwm::res::parse_dialog_template(resource->bytes);
        if (!dialog) {
            err << "vrc: " << vwm::res::template_problem(resource->type, dialog.error()) << "\n";
            return 1;
        }
        out << vwm::res::format_dialog_template(*dialog);
        return 0;
    }
    // The resource exists but is of another type, for which there is no text form here;
    // extract_resource can still write its bytes.
    err << "vrc: --dump reads menu and dialog templates only\n";
    return 1;
}

}  // namespace vrc
