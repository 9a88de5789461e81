#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenvale::backend {

// A request target split into its path and its decoded query parameters, in the order they came.
struct WebTarget {
  std::string_view path;
  std::vector<std::pair<std::string, std::string>> query;

  // The value of the one parameter named key; error is set when it comes more than once.
  std::optional<std::string> Get(std::string_view key, std::string& error) const;
};

// Splits target at "?" and decodes the query ("+" a blank, "%XX" a byte); nothing when an escape is
// broken or the query holds more than maxParameters parameters.
std::optional<WebTarget> ParseWebTarget(std::string_view target, std::size_t maxParameters = 16);

// A whole number from min to max written in plain digits, or nothing.
std::optional<long long> ParseCount(std::string_view text, long long min, long long max);

// text with &, <, >, " and ' written as character references: safe as HTML text and as a quoted attribute.
std::string HtmlEscape(std::string_view text);

// text with its "%", "&", "+", "#" and every byte outside printable ASCII percent-escaped, for a query value.
std::string QueryEscape(std::string_view text);

}  // namespace quenvale::backend
