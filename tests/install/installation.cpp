/*
 * Installs the build into a scratch DESTDIR through a shell command, and decodes the icon that the
 * tests compare installed pictures with.
 */
#include "installation.h"

#include <fstream>
#include <iterator>

#include "resources/bitmap_array.h"
#include "resources/resource_table.h"
#include "resources/resource_types.h"

namespace vwm::test {

// The prefix must begin with a slash, because Installation::at drops its first character: /usr
// becomes destdir/usr. A failed install is not reported here; callers check ok() first.
Installation install_build(const std::string& name, const std::string& prefix) {
    Installation installation;
    installation.destdir = scratch_dir(name);
    installation.prefix = prefix;
    installation.result =
        run_command("DESTDIR=" + shell_word(installation.destdir.string()) + " " + shell_word(CMAKE_COMMAND) +
                    " --install " + shell_word(BUILD_DIR) + " --prefix " + shell_word(prefix));
    return installation;
}

std::vector<std::string> installed_files() {
    std::vector<std::string> files{kProgram, kDesktopEntry, kManual, kMetainfo};
    files.insert(files.end(), std::begin(kIcons), std::end(kIcons));
    return files;
}

// A container that does not parse, a missing pointer resource or an undecodable one each give a
// default IconImage, so a test should check valid() before comparing.
IconImage icon_resource() {
    std::ifstream in(VWM_RESOURCE_CONTAINER, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto table = res::ResourceTable::parse(bytes);
    if (!table)
        return {};
    const res::Resource* pointer = table->find(res::RT_POINTER, 100);
    if (pointer == nullptr)
        return {};
    const auto bitmaps = res::parse_pointer_resource(pointer->bytes);
    return bitmaps ? res::to_icon_image(*bitmaps) : IconImage{};
}

}  // namespace vwm::test
