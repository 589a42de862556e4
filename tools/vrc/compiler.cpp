/*
 * Runs one script through the whole pipeline: the preprocessor feeds tokens to the parser while
 * both work on one symbol table, then each parsed resource is turned into bytes by the writer that
 * fits its body type. Parsing finishes before the first writer runs, so a syntax error late in the
 * script is reported ahead of a template error in an earlier resource.
 */
#include "compiler.h"

#include <variant>

#include "preprocessor.h"
#include "resource_writers.h"
#include "script_parser.h"

namespace vrc {
namespace {

std::vector<std::uint8_t> compile_body(const ResourceDef& resource) {
    return std::visit(
        [&](const auto& body) -> std::vector<std::uint8_t> {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, MenuDef>) {
                return write_menu_template(body, resource.where);
            } else if constexpr (std::is_same_v<Body, DialogDef>) {
                return write_dialog_template(body, resource.where);
            } else if constexpr (std::is_same_v<Body, PointerDef>) {
                return write_bitmap_array(body.picture);
            } else {
                // DlgIncludeDef arrives here by elimination; a type added to the variant needs its
                // own branch above.
                return write_dlginclude(body);
            }
        },
        resource.body);
}

}  // namespace

CompileResult compile_script(const std::string& script_path, SourceFiles& files,
                             const std::vector<std::string>& include_dirs) {
    CompileResult result;
    try {
        SymbolTable symbols;
        Preprocessor tokens(files, include_dirs, symbols);
        tokens.open_main(script_path);
        const Script script = parse_script(tokens, symbols);
        for (const ResourceDef& resource : script.resources) {
            result.resources.push_back(
                vwm::res::ResourceData{resource.type, resource.id, resource.flags, compile_body(resource)});
        }
    } catch (const CompileError& error) {
        // Drops resources compiled before the failure, so an error never comes with a partial
        // list.
        result.resources.clear();
        result.error = error;
    }
    return result;
}

}  // namespace vrc
