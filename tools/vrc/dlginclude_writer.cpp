// The dialog-include record: the header's file name and a NUL.
#include "byte_writer.h"
#include "resource_writers.h"

namespace vrc {

std::vector<std::uint8_t> write_dlginclude(const DlgIncludeDef& include) {
    ByteWriter out;
    out.text(include.file_name);
    out.u8(0);
    return out.take();
}

}  // namespace vrc
