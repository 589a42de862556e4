// The script's tokens after directives: #include "file", #define NAME
// [value], #undef, #ifdef / #ifndef / #else / #endif. Directive lines never
// reach the parser.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lexer.h"
#include "source_files.h"
#include "symbol_table.h"
#include "token_source.h"

namespace vrc {

class Preprocessor : public TokenSource {
  public:
    static constexpr std::size_t kMaxIncludeDepth = 16;

    Preprocessor(SourceFiles& files, std::vector<std::string> search_dirs, SymbolTable& symbols);

    // Starts reading the main script; throws when it cannot be read.
    void open_main(const std::string& path);

    const Token& peek() override;
    Token next() override;

    // Finds a file named in the script (an icon picture), relative to the
    // file that names it and then the search directories; see find_file.
    std::optional<std::pair<std::string, std::string>> find(const std::string& name,
                                                            const std::string& including_file,
                                                            std::string* problem);

  private:
    struct OpenFile {
        std::unique_ptr<Lexer> lexer;
        std::vector<Token> pushed_back;
        std::size_t conditionals_at_open = 0;
    };
    struct Conditional {
        bool active = true;         // this branch is being compiled
        bool parent_active = true;  // the enclosing region was being compiled
        bool seen_else = false;
        SourceLocation opened_at;
    };

    Token raw_next();
    void push_back(Token token);
    Token fetch();
    void directive(const Token& hash);
    std::vector<Token> rest_of_line(int line);
    bool active() const { return conditionals_.empty() || conditionals_.back().active; }

    SourceFiles& files_;
    std::vector<std::string> search_dirs_;
    SymbolTable& symbols_;
    std::vector<OpenFile> open_;
    std::vector<Conditional> conditionals_;
    Token lookahead_;
    bool has_lookahead_ = false;
};

}  // namespace vrc
