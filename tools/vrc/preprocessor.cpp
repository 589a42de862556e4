/*
 * Turns a stack of open files into one token stream, carrying out directives as it meets them.
 * Parser calls arrive through peek() and next(), which keep one token of lookahead filled by
 * fetch(); fetch() reads from the innermost file, hands each '#' to directive() and drops tokens
 * in skipped regions. An #include pushes a file and its end pops it, while the conditional stack
 * is shared by the open files, each remembering how deep that stack was when it was opened.
 * open_main() has to come first, since an empty stack yields just a default token.
 */
#include "preprocessor.h"

#include "expression.h"

namespace vrc {

Preprocessor::Preprocessor(SourceFiles& files, std::vector<std::string> search_dirs, SymbolTable& symbols)
    : files_(files), search_dirs_(std::move(search_dirs)), symbols_(symbols) {}

void Preprocessor::open_main(const std::string& path) {
    std::string problem;
    auto text = files_.read(path, &problem);
    if (!text) {
        // An empty problem means that no readable cause was reported, so the general message is
        // used; otherwise the text continues the sentence.
        throw CompileError(SourceLocation{path, 1, 1}, problem.empty() ? "cannot read the resource script"
                                                                       : "the resource script " + problem);
    }
    open_.push_back(OpenFile{std::make_unique<Lexer>(path, std::move(*text)), {}, 0});
}

std::optional<std::pair<std::string, std::string>> Preprocessor::find(const std::string& name,
                                                                      const std::string& including_file,
                                                                      std::string* problem) {
    return find_file(files_, name, including_file, search_dirs_, problem);
}

// Pushed-back tokens come out before the lexer is asked again, the last one pushed first. Needs at
// least one open file.
Token Preprocessor::raw_next() {
    OpenFile& file = open_.back();
    if (!file.pushed_back.empty()) {
        Token token = std::move(file.pushed_back.back());
        file.pushed_back.pop_back();
        return token;
    }
    return file.lexer->next();
}

void Preprocessor::push_back(Token token) {
    open_.back().pushed_back.push_back(std::move(token));
}

// Collects the arguments of a directive. The first token of a later line, or End, has been read
// too far and goes back to the same file, so fetch() still sees it.
std::vector<Token> Preprocessor::rest_of_line(int line) {
    std::vector<Token> tokens;
    for (;;) {
        Token token = raw_next();
        if (token.kind == TokenKind::End || token.where.line != line) {
            push_back(std::move(token));
            return tokens;
        }
        tokens.push_back(std::move(token));
    }
}

// Yields the next token the parser may see. Directives are handled even in skipped regions,
// because an inner #ifdef there must still be matched with its own #endif.
Token Preprocessor::fetch() {
    for (;;) {
        if (open_.empty()) {
            return Token{};
        }
        Token token = raw_next();
        if (token.kind == TokenKind::Hash) {
            directive(token);
            continue;
        }
        if (token.kind == TokenKind::End) {
            // Each file must close the blocks it opened: one left open in an included file is an
            // error there and can't be closed by the including file.
            if (conditionals_.size() > open_.back().conditionals_at_open) {
                throw CompileError(conditionals_.back().opened_at,
                                   "#if block is never closed (missing #endif)");
            }
            if (open_.size() == 1) {
                return token;  // keep the main file open so End repeats
            }
            open_.pop_back();
            continue;
        }
        if (active()) {
            return token;
        }
    }
}

void Preprocessor::directive(const Token& hash) {
    const int line = hash.where.line;
    std::vector<Token> args = rest_of_line(line);
    if (args.empty() || args[0].kind != TokenKind::Identifier) {
        throw CompileError(hash.where, "expected a directive name after '#'");
    }
    const Token name = args[0];
    args.erase(args.begin());
    // Checked on use, so a directive that takes one symbol name reports a missing or extra
    // argument itself.
    const auto expect_symbol = [&]() -> const Token& {
        if (args.size() != 1 || args[0].kind != TokenKind::Identifier) {
            throw CompileError(name.where, "#" + name.text + " needs exactly one symbol name");
        }
        return args[0];
    };

    if (name.text == "ifdef" || name.text == "ifndef") {
        const bool defined = symbols_.find(expect_symbol().text) != nullptr;
        const bool condition = name.text == "ifdef" ? defined : !defined;
        // A nested block is active only if its surroundings are. Inside a skipped region, #ifdef
        // of a defined name is pushed with both flags false, so neither it nor its #else yields
        // tokens.
        conditionals_.push_back(Conditional{active() && condition, active(), false, hash.where});
        return;
    }
    if (name.text == "else" || name.text == "endif") {
        // Blocks up to conditionals_at_open belong to including files, so an #else or #endif here
        // can't touch them.
        if (conditionals_.size() <= open_.back().conditionals_at_open) {
            throw CompileError(hash.where, "#" + name.text + " without #ifdef or #ifndef");
        }
        if (!args.empty()) {
            throw CompileError(args[0].where, "unexpected " + describe(args[0]) + " after #" + name.text);
        }
        Conditional& block = conditionals_.back();
        if (name.text == "endif") {
            conditionals_.pop_back();
            return;
        }
        if (block.seen_else) {
            throw CompileError(hash.where, "second #else in one #if block");
        }
        block.seen_else = true;
        // Flips the branch, but parent_active keeps it off in a skipped region, where a plain flip
        // would turn false into true.
        block.active = block.parent_active && !block.active;
        return;
    }
    if (!active()) {
        return;  // other directives in a skipped region do nothing
    }
    if (name.text == "define") {
        if (args.empty() || args[0].kind != TokenKind::Identifier) {
            throw CompileError(name.where, "#define needs a symbol name");
        }
        const Token symbol = args[0];
        // A name defined without a value keeps nullopt; #ifdef finds it all the same.
        Symbol definition{std::nullopt, symbol.where};
        if (args.size() > 1) {
            Token end;
            // The end marker borrows the last argument's position, so that a value that stops too
            // early can be reported on this line.
            end.where = args.back().where;
            TokenList value(std::vector<Token>(args.begin() + 1, args.end()), end);
            // The value is computed now, not at each use: after #define A 1 and #define B A,
            // redefining A leaves B at 1.
            definition.value = evaluate_expression(value, symbols_).number;
            if (value.peek().kind != TokenKind::End) {
                throw CompileError(value.peek().where,
                                   "unexpected " + describe(value.peek()) + " in #define");
            }
        }
        symbols_.define(symbol.text, definition);
        return;
    }
    if (name.text == "undef") {
        symbols_.undefine(expect_symbol().text);
        return;
    }
    if (name.text == "include") {
        if (args.size() != 1 || args[0].kind != TokenKind::String) {
            throw CompileError(name.where, "#include needs one file name in quotes");
        }
        // The main file counts too, so with a limit of 16 at most 15 includes are open at once.
        // This also ends a file that includes itself.
        if (open_.size() >= kMaxIncludeDepth) {
            throw CompileError(args[0].where, "#include nested too deeply");
        }
        std::string problem;
        auto found = find(args[0].raw, open_.back().lexer->file_name(), &problem);
        if (!found) {
            throw CompileError(args[0].where, problem.empty()
                                                  ? "cannot find include file \"" + args[0].raw + "\""
                                                  : "include file " + problem);
        }
        // The including file already holds the pushed-back token of its next line and resumes
        // there once this file is popped. The recorded depth separates its conditional blocks from
        // the new file's.
        open_.push_back(OpenFile{
            std::make_unique<Lexer>(found->first, std::move(found->second)), {}, conditionals_.size()});
        return;
    }
    throw CompileError(name.where, "unknown directive #" + name.text);
}

// Filling the lookahead also runs any directives in front of the token, so a #define takes effect
// as soon as a later token is peeked. The reference refers to the shared lookahead and must not be
// used after next().
const Token& Preprocessor::peek() {
    if (!has_lookahead_) {
        lookahead_ = fetch();
        has_lookahead_ = true;
    }
    return lookahead_;
}

Token Preprocessor::next() {
    peek();
    has_lookahead_ = false;
    return std::move(lookahead_);
}

}  // namespace vrc
