/*
 * Builds the rankings page as one HTML string. RenderLeaderboardPage picks the row of kBoards for
 * the list asked for and calls the Append helpers in reading order: round, search, table, page
 * links. Each helper adds to the end of the same string, passing outside texts through HtmlEscape.
 * The time left is not written in: its place is noted in countdownAt, so one body can serve many
 * readers, and CountdownElement makes the missing piece.
 */
#include "backend/LeaderboardPage.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "backend/LeaderboardAssets.h"
#include "backend/WebQuery.h"
#include "numbers/BigRational.h"
#include "numbers/MyUtils.h"
#include "wire/Country.h"

namespace quenvale::backend {

namespace {

// These texts go into the HTML without escaping, so they must hold no markup characters. The
// parameter is also the value that links and forms send back for BoardKindOf to read.
struct BoardTexts {
  BoardKind kind;
  std::string_view parameter;
  std::string_view tab;
  std::string_view title;  // the game's title over the list
  std::string_view nameColumn;
  std::string_view searchLabel;
  std::string_view nobody;  // what the search says when no entry has the name
};

// The order here is the order of the tabs, and the first row stands in for a kind that has no row.
constexpr std::array<BoardTexts, 3> kBoards{{
    {BoardKind::kPlayers, "players", "Players", "Top 100:", "Player", "Find a player by exact name",
     "No player is named"},
    {BoardKind::kCountries, "countries", "Regions", "Regions:", "Country", "Find a country by its name",
     "No country is named"},
    {BoardKind::kRound, "round", "Stellix Ranking", "Stellix Ranking:", "Player",
     "Find a player of the round by exact name", "No player of the round is named"},
}};

const BoardTexts& TextsOf(BoardKind kind) {
  for (const BoardTexts& texts : kBoards) {
    if (texts.kind == kind)
      return texts;
  }
  return kBoards[0];
}

// The ampersand is written as an entity because the link goes straight into an href. Page 1 leaves
// the page parameter out, so links to a list's start all look alike.
std::string PageLink(BoardKind kind, std::size_t page) {
  std::string link = "/leaderboard?list=" + std::string(BoardParameter(kind));
  if (page > 1)
    link += "&amp;page=" + std::to_string(page);
  return link;
}

std::string ScoreHtml(std::string_view score, bool hidden) {
  if (hidden)
    return "?";
  const ScoreText text = ScoreTextOf(score);
  std::string html = HtmlEscape(text.number);
  if (!text.letterCode.empty())
    html += "<span class=\"letter-code\">" + HtmlEscape(text.letterCode) + "</span>";
  return html;
}

// place counts from 0 and the rank shown is place + 1. rankLink goes into the href unescaped, so
// it must come from PageLink or be empty, which leaves the rank as plain text.
void AppendRow(std::string& html, const BoardEntry& entry, std::size_t place, bool hidden,
               const std::string& rankLink) {
  // A code outside the table becomes UNKNOWN first, so the flag and the name agree and NameOfCode
  // is asked only about codes the table has.
  const std::string country = Country::IndexOfCode(entry.country) >= 0 ? entry.country : "UNKNOWN";
  const std::string countryName = country == "UNKNOWN" ? "Unknown" : Country::NameOfCode(country);
  const std::string rank = std::to_string(place + 1);
  html += "<tr><td class=\"rank\">";
  html += rankLink.empty() ? rank : "<a href=\"" + rankLink + "\">" + rank + "</a>";
  html += "</td><td class=\"flag\"><img src=\"" + HtmlEscape(LeaderboardAssets::FlagPath(country)) +
          "\" alt=\"" + HtmlEscape(countryName) + "\" title=\"" + HtmlEscape(countryName) +
          "\" width=\"32\" height=\"24\"></td><td class=\"name\">" + HtmlEscape(entry.name) +
          "</td><td class=\"score\">" + ScoreHtml(entry.score, hidden) + "</td></tr>\n";
}

// Leaves the tbody and the table open for the caller to fill and close. The id has to differ
// between calls, as a search puts a second table on the page.
void AppendTableHead(std::string& html, const BoardTexts& texts, std::string_view id) {
  html += "<table class=\"board\" id=\"" + std::string(id) +
          "\"><thead><tr><th class=\"rank\">Rank</th><th class=\"flag\"><span hidden>Flag</span></th>"
          "<th class=\"name\">" +
          std::string(texts.nameColumn) + "</th><th class=\"score\">Score</th></tr></thead><tbody>\n";
}

void AppendRound(std::string& html, const RoundState& round, std::size_t& countdownAt) {
  html += "<section class=\"round\" aria-label=\"The round\">";
  if (round.number >= 0 && !round.text.empty())
    html += "<p class=\"round-text\">" + HtmlEscape(round.text) + "</p>";
  if (round.running) {
    html += "<p>Round " + std::to_string(round.number) + " ends in ";
    // A byte offset into html as it stands now. It stays right because everything later is
    // appended; text inserted earlier in the string would shift it.
    countdownAt = html.size();
    html += "</p>";
  } else {
    html += "<p><span class=\"offline\">Event offline</span></p>";
  }
  html += "</section>\n";
}

// The hidden field keeps a search in the list being read. The form sends no page, so the result
// comes with page 1 of that list.
void AppendSearch(std::string& html, const LeaderboardSnapshot& snapshot, const PageRequest& request,
                  const BoardTexts& texts) {
  html +=
      "<form class=\"search\" method=\"get\" action=\"/leaderboard\"><input type=\"hidden\" name=\"list\" "
      "value=\"" +
      std::string(texts.parameter) + "\"><label>" + std::string(texts.searchLabel) +
      "<input type=\"search\" name=\"name\" maxlength=\"" + std::to_string(kMaxSearchName) + "\" value=\"" +
      HtmlEscape(request.name) + "\"></label><button type=\"submit\">Find</button></form>\n";
  if (request.name.empty())
    return;
  const BoardList& list = snapshot.List(request.kind);
  const std::vector<std::size_t> places = list.PlacesOf(request.name, kMaxSearchResults);
  html += "<section class=\"found\" aria-label=\"Search result\"><h2>Found:</h2>";
  if (places.empty()) {
    html += "<p class=\"empty\" id=\"not-found\">" + std::string(texts.nobody) + " “" +
            HtmlEscape(request.name) + "”.</p></section>\n";
    return;
  }
  AppendTableHead(html, texts, "found");
  const bool hidden = ScoresHidden(snapshot, request.kind);
  // The rank links to the page that holds the place: place 250 is rank 251, and 250 / 100 + 1
  // gives page 3.
  for (const std::size_t place : places)
    AppendRow(html, list.At(place), place, hidden, PageLink(request.kind, place / kBoardPageSize + 1));
  html += "</tbody></table></section>\n";
}

void AppendPages(std::string& html, BoardKind kind, std::size_t page, std::size_t pages) {
  if (pages <= 1)
    return;
  html += "<nav class=\"pages\" aria-label=\"Pages\">";
  auto link = [&](std::size_t to, const std::string& label, std::string_view rel) {
    html += "<a href=\"" + PageLink(kind, to) + "\"" +
            (rel.empty() ? std::string() : " rel=\"" + std::string(rel) + "\"") + ">" + label + "</a>";
  };
  if (page > 1)
    link(page - 1, "‹ Previous", "prev");
  // The first and last pages, and two on either side of this one.
  std::size_t shown = 0;
  for (std::size_t p = 1; p <= pages; ++p) {
    // Page 10 of 20 shows 1, a gap, 8 to 12, a gap and 20. The 2 is added to p because the numbers
    // are unsigned and page - 2 would wrap round on page 1.
    const bool near = p + 2 >= page && p <= page + 2;
    if (p != 1 && p != pages && !near)
      continue;
    // shown is the last number written, so a jump of more than one means pages were left out.
    // Starting at 0 keeps a gap from appearing before page 1.
    if (shown + 1 < p)
      html += "<span class=\"gap\">…</span>";
    if (p == page)
      html += "<span aria-current=\"page\">" + std::to_string(p) + "</span>";
    else
      link(p, std::to_string(p), "");
    shown = p;
  }
  if (page < pages)
    link(page + 1, "Next ›", "next");
  html +=
      "</nav>\n<form class=\"goto\" method=\"get\" action=\"/leaderboard\"><input type=\"hidden\" "
      "name=\"list\" value=\"" +
      std::string(BoardParameter(kind)) +
      "\"><label>Page <input type=\"number\" name=\"page\" min=\"1\" max=\"" + std::to_string(pages) +
      "\" value=\"" + std::to_string(page) + "\"></label> of " + std::to_string(pages) +
      " <button type=\"submit\">Go</button></form>\n";
}

}  // namespace

std::string_view BoardParameter(BoardKind kind) {
  return TextsOf(kind).parameter;
}

std::optional<BoardKind> BoardKindOf(std::string_view parameter) {
  for (const BoardTexts& texts : kBoards) {
    if (texts.parameter == parameter)
      return texts.kind;
  }
  return std::nullopt;
}

// Format marks the letter code with a colour tag and an end tag. The number is what stands before
// the first and the code what stands between them; without a colour tag the whole text is the
// number.
ScoreText ScoreTextOf(std::string_view score) {
  std::string text;
  try {
    text = MyUtils::Format(BigRational::Parse(score), true, true, true);
  } catch (const std::exception&) {
    return {"?", ""};  // not a number: only an operator's hand-made row can hold one
  }
  const std::size_t tag = text.find(MyUtils::kLetterCodeColorTag);
  if (tag == std::string::npos)
    return {text, ""};
  const std::size_t from = tag + MyUtils::kLetterCodeColorTag.size();
  const std::size_t end = text.find(MyUtils::kColorEndTag, from);
  return {text.substr(0, tag), text.substr(from, end == std::string::npos ? std::string::npos : end - from)};
}

// 93,784,000 ms is 93,784 s and gives 26:03:04. Parts of a second are cut off, so the last 999 ms
// read 00:00:00.
std::string CountdownText(std::int64_t remainingMillis) {
  if (remainingMillis <= 0)
    return "Event offline";
  const std::int64_t seconds = remainingMillis / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

// The attribute carries the exact milliseconds, the text inside whole seconds. A body rendered
// while the round ran may be sent after its end, hence the case for nothing left.
std::string CountdownElement(std::int64_t remainingMillis) {
  if (remainingMillis <= 0)
    return "<span class=\"offline\">Event offline</span>";
  return "<time id=\"countdown\" data-remaining-ms=\"" + std::to_string(remainingMillis) + "\">" +
         CountdownText(remainingMillis) + "</time>";
}

// The page and the JSON both ask here, so neither shows a score the other hides.
bool ScoresHidden(const LeaderboardSnapshot& snapshot, BoardKind kind) {
  return kind == BoardKind::kRound && snapshot.Round().running;
}

// request.page must be 1 or more, since page - 1 is unsigned. The caller checks that the page
// exists.
RenderedAnswer RenderLeaderboardPage(const LeaderboardSnapshot& snapshot, const PageRequest& request) {
  const BoardTexts& texts = TextsOf(request.kind);
  const BoardList& list = snapshot.List(request.kind);
  const bool countdown = request.kind == BoardKind::kRound;
  RenderedAnswer answer;
  std::string& html = answer.body;
  html.reserve(32 * 1024);
  html +=
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<meta name=\"referrer\" content=\"no-referrer\"><title>Quenvale rankings: " +
      std::string(texts.tab) + "</title><link rel=\"stylesheet\" href=\"" +
      std::string(LeaderboardAssets::kStylePath) + "\">";
  if (countdown && snapshot.Round().running)
    html += "<script src=\"" + std::string(LeaderboardAssets::kScriptPath) + "\" defer></script>";
  html += "</head>\n<body><header><h1>Quenvale rankings</h1><nav class=\"tabs\" aria-label=\"Lists\">";
  for (const BoardTexts& tab : kBoards) {
    html += "<a href=\"" + PageLink(tab.kind, 1) + "\"" +
            (tab.kind == request.kind ? " aria-current=\"page\"" : "") + ">" + std::string(tab.tab) + "</a>";
  }
  html += "</nav></header>\n<main>\n";
  if (countdown)
    AppendRound(html, snapshot.Round(), answer.countdownAt);
  AppendSearch(html, snapshot, request, texts);

  // Rounded up: 200 entries make 2 pages and 201 make 3. An empty list still has page 1.
  const std::size_t pages = std::max<std::size_t>(1, (list.Size() + kBoardPageSize - 1) / kBoardPageSize);
  // Places counted from 0, with to left out: of 250 entries, page 3 runs from 200 to 250 and is
  // headed Places 201 to 250.
  const std::size_t from = (request.page - 1) * kBoardPageSize;
  const std::size_t to = std::min(list.Size(), from + kBoardPageSize);
  if (request.page == 1)
    html += "<h2>" + std::string(texts.title) + "</h2>\n";
  else
    html += "<h2>Places " + std::to_string(from + 1) + " to " + std::to_string(std::max(from + 1, to)) +
            ":</h2>\n";
  if (from >= to) {
    html += "<p class=\"empty\">Nobody is ranked here yet.</p>\n";
  } else {
    AppendTableHead(html, texts, "board");
    const bool hidden = ScoresHidden(snapshot, request.kind);
    for (std::size_t place = from; place < to; ++place)
      AppendRow(html, list.At(place), place, hidden, "");
    html += "</tbody></table>\n";
  }
  AppendPages(html, request.kind, request.page, pages);
  html += "</main>\n<footer>" + std::to_string(list.Size()) +
          (request.kind == BoardKind::kCountries ? " countries" : " players") +
          " ranked. The lists are brought up to date every second.</footer>\n</body></html>\n";
  return answer;
}

}  // namespace quenvale::backend
