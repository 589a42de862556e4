// What the script language accepts: symbols and expressions, conditionals,
// include search, nesting and control texts, seen in the compiled bytes.
#include <gtest/gtest.h>

#include <map>

#include "compiler.h"
#include "resources/dialog_template.h"
#include "resources/menu_template.h"
#include "resources/resource_types.h"

namespace vrc {
namespace {

// Compiles scripts from a map of paths to contents and reads the result back, through the menu and
// dialog parsers where the bytes are a template. The script is always src/test.rc, so a test must
// supply that key, and dirs lists the extra include directories. Checks on the result come first,
// because the error is there to describe only on failure and the resources are worth parsing only
// on success. Expected values are worked out from the script text, so the two must change
// together.
CompileResult compile(std::map<std::string, std::string> files, std::vector<std::string> dirs = {}) {
    MemoryFiles memory(std::move(files));
    return compile_script("src/test.rc", memory, dirs);
}

TEST(ScriptLanguage, DefinesExpressionsAndConditionalsGiveTheValues) {
    // BASE is defined, so STYLE becomes MIS_TEXT and the #ifndef block is skipped. Its missing.h
    // is not in the map, so opening it would fail the compile.
    const auto result = compile({{"src/test.rc",
                                  "#define BASE 0x10\n"
                                  "#define ITEM (BASE + 2) | 1\n"
                                  "#ifdef BASE\n#define STYLE MIS_TEXT\n#else\n#define STYLE 99\n#endif\n"
                                  "#ifndef BASE\n#include \"missing.h\"\n#endif\n"
                                  "MENU BASE PRELOAD FIXED\n"
                                  "BEGIN\n"
                                  "  MENUITEM \"\\\"q\\\" \\\\\", ITEM, STYLE, MIA_DISABLED | MIA_CHECKED\n"
                                  "END\n"}});
    ASSERT_TRUE(result.ok()) << result.error->describe();
    ASSERT_EQ(result.resources.size(), 1u);
    const auto& menu_resource = result.resources[0];
    EXPECT_EQ(menu_resource.type, vwm::res::RT_MENU);
    EXPECT_EQ(menu_resource.id, 0x10);
    // PRELOAD sets the first flag, and FIXED leaves the second, moveable, off.
    EXPECT_EQ(menu_resource.flags, (vwm::res::LoadFlags{true, false, false}));
    const auto menu = vwm::res::parse_menu_template(menu_resource.bytes);
    ASSERT_TRUE(menu) << menu.error().message;
    ASSERT_EQ(menu->items.size(), 1u);
    // (0x10 + 2) | 1 is 0x12 | 1 = 0x13.
    EXPECT_EQ(menu->items[0].id, 0x13);
    EXPECT_EQ(menu->items[0].style, 0x0001);
    EXPECT_EQ(menu->items[0].attribute, 0x6000);
    EXPECT_EQ(menu->items[0].text, "\"q\" \\");
}

TEST(ScriptLanguage, IncludesAreFoundNextToTheScriptThenInSearchDirectories) {
    const std::string script = "#include \"a.h\"\n#include \"b.h\"\nDLGINCLUDE A + B \"b.h\"\n";
    const auto result = compile(
        {{"src/test.rc", script}, {"src/a.h", "#define A 1\n"}, {"inc/b.h", "#define B 2\n"}}, {"inc"});
    ASSERT_TRUE(result.ok()) << result.error->describe();
    // The id is A + B = 1 + 2, which needs both headers: a.h from src, beside the script, and b.h
    // from the inc directory.
    EXPECT_EQ(result.resources.at(0).id, 3);
    // DLGINCLUDE stores the file name with a closing NUL, not the contents of the file.
    EXPECT_EQ(result.resources.at(0).bytes, (std::vector<std::uint8_t>{'b', '.', 'h', 0}));

    const auto without_dir =
        compile({{"src/test.rc", script}, {"src/a.h", "#define A 1\n"}, {"inc/b.h", ""}});
    ASSERT_FALSE(without_dir.ok());
    EXPECT_EQ(without_dir.error->where().line, 2);
}

TEST(ScriptLanguage, RecursiveIncludeStopsWithAnError) {
    const auto result = compile({{"src/test.rc", "#include \"test.rc\"\n"}});
    ASSERT_FALSE(result.ok());
    EXPECT_NE(std::string(result.error->what()).find("nested too deeply"), std::string::npos);
}

TEST(ScriptLanguage, MenusNestToTheDepthLimit) {
    // Depth counts the top menu, so nested(8) writes 7 SUBMENUs around the leaf and 8 ENDs, one of
    // them for MENU itself.
    const auto nested = [](int depth) {
        std::string script = "MENU 1\nBEGIN\n";
        for (int i = 1; i < depth; ++i) {
            script += "SUBMENU \"S\", " + std::to_string(i) + ", MIS_TEXT, 0\nBEGIN\n";
        }
        script += "MENUITEM \"leaf\", 99, MIS_TEXT, 0\n";
        for (int i = 0; i < depth; ++i) {
            script += "END\n";
        }
        return script;
    };
    const auto deepest = compile({{"src/test.rc", nested(8)}});
    ASSERT_TRUE(deepest.ok()) << deepest.error->describe();
    const auto menu = vwm::res::parse_menu_template(deepest.resources.at(0).bytes);
    ASSERT_TRUE(menu) << menu.error().message;
    // A plain pointer into the parsed tree, which menu owns, so menu must stay alive during the
    // walk.
    const vwm::res::MenuTemplate* level = &*menu;
    for (int i = 1; i < 8; ++i) {
        ASSERT_EQ(level->items.size(), 1u);
        // The script gives only MIS_TEXT; the compiler adds MIS_SUBMENU for a SUBMENU.
        EXPECT_EQ(level->items[0].style, MIS_TEXT | MIS_SUBMENU);
        level = level->items[0].submenu.get();
        ASSERT_NE(level, nullptr);
    }
    EXPECT_EQ(level->items.at(0).text, "leaf");

    const auto too_deep = compile({{"src/test.rc", nested(9)}});
    ASSERT_FALSE(too_deep.ok());
    EXPECT_EQ(too_deep.error->where().line, 2 * 8 + 1);  // the ninth level's SUBMENU
}

TEST(ScriptLanguage, DialogControlsNestAndTakeIconReferencesAndNegativePositions) {
    const auto result = compile({{"src/test.rc",
                                  "DLGTEMPLATE 7\nBEGIN\n"
                                  "  DIALOG \"Frame\", 7, -5, 0, 100, 50, WS_VISIBLE\n"
                                  "  BEGIN\n"
                                  "    CONTROL WC_STATIC, ICON 0x1234, 8, 1, 2, 3, 4, SS_ICON\n"
                                  "    CONTROL 42, \"group\", 9, 0, 0, 10, 10, 0\n"
                                  "    BEGIN\n"
                                  "      CONTROL WC_BUTTON, \"\", 10, 0, 0, 1, 1, 0\n"
                                  "    END\n"
                                  "  END\n"
                                  "END\n"}});
    ASSERT_TRUE(result.ok()) << result.error->describe();
    const auto dialog = vwm::res::parse_dialog_template(result.resources.at(0).bytes);
    ASSERT_TRUE(dialog) << dialog.error().message;
    // The nested controls come back as one flat list in script order: frame 0, icon 1, group 2,
    // button 3.
    ASSERT_EQ(dialog->items.size(), 4u);
    EXPECT_EQ(dialog->items[0].x, -5);
    EXPECT_TRUE(dialog->items[0].ctl_data.empty());
    // Only direct children count: the icon and the group, not the button inside the group.
    EXPECT_EQ(dialog->items[0].children, 2);
    EXPECT_EQ(dialog->items[1].icon_reference(), std::optional<std::uint16_t>(0x1234));
    EXPECT_EQ(dialog->items[2].class_number, 42);
    EXPECT_EQ(dialog->items[2].children, 1);
    // The parent is an index into the same list, here the group.
    EXPECT_EQ(dialog->items[3].parent, 2);
    EXPECT_TRUE(dialog->items[3].text.empty());
}

}  // namespace
}  // namespace vrc
