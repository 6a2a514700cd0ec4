#pragma once
// A small reader for the generated stylesheet, shared by the stylesheet's tests.

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ombrix::theme::css_rules {

struct Rule {
    std::vector<std::string> selectors;
    std::vector<std::string> declarations;
};

inline std::string trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\n");
    if (begin == std::string_view::npos) {
        return "";
    }
    std::size_t end = text.find_last_not_of(" \t\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// Rules of comma-separated selectors and semicolon-separated declarations. Quoted strings
// (with backslash escapes) are kept whole, so a brace or semicolon inside one cannot end
// anything. Fails the test on anything else.
inline std::vector<Rule> parse_rules(std::string_view css) {
    std::vector<Rule> rules;
    Rule current;
    std::string item;
    bool in_block = false;
    for (std::size_t i = 0; i < css.size(); ++i) {
        char c = css[i];
        if (c == '"') {
            std::size_t start = i++;
            while (i < css.size() && css[i] != '"') {
                i += css[i] == '\\' ? 2 : 1;
            }
            EXPECT_LT(i, css.size()) << "unterminated string";
            item += css.substr(start, i - start + 1);
        } else if (!in_block && c == ',') {
            current.selectors.push_back(trim(item));
            item.clear();
        } else if (!in_block && c == '{') {
            current.selectors.push_back(trim(item));
            item.clear();
            in_block = true;
        } else if (in_block && c == ';') {
            current.declarations.push_back(trim(item));
            item.clear();
        } else if (in_block && c == '}') {
            EXPECT_EQ(trim(item), "") << "declaration without a semicolon";
            item.clear();
            rules.push_back(std::move(current));
            current = Rule();
            in_block = false;
        } else {
            EXPECT_FALSE(!in_block && (c == '}' || c == ';')) << "stray '" << c << "'";
            item += c;
        }
    }
    EXPECT_FALSE(in_block);
    EXPECT_EQ(trim(item), "");
    return rules;
}

inline bool has(const Rule& rule, const std::string& declaration) {
    for (const auto& d : rule.declarations) {
        if (d == declaration) {
            return true;
        }
    }
    return false;
}

// The rule whose selector list starts with first_selector and, where given, that sets the
// property `declaring`: the rules are found by what they style, not by their place in the
// sheet. Fails the test when there is none.
inline const Rule& find_rule(const std::vector<Rule>& rules, const std::string& first_selector,
                             const std::string& declaring = "") {
    for (const Rule& rule : rules) {
        if (rule.selectors.empty() || rule.selectors.front() != first_selector) {
            continue;
        }
        for (const auto& declaration : rule.declarations) {
            if (declaration.starts_with(declaring + (declaring.empty() ? "" : ":"))) {
                return rule;
            }
        }
    }
    ADD_FAILURE() << "no rule for " << first_selector << " setting " << declaring;
    static const Rule none;
    return none;
}

} // namespace ombrix::theme::css_rules
