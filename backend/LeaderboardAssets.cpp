/*
 * Builds in memory what the rankings page needs besides its HTML: a stylesheet, a countdown script
 * and the flag pictures, each with its content type, ETag and cache lifetime. The constructor does
 * the reading and fills assets_, keyed by URL path; Find only looks up there, so a picture changed
 * on disk shows up only in a newly built object. FlagPath makes the keys the pictures are stored
 * under, so a link built with it matches them. DefaultFlagFolder offers a folder to give the
 * constructor.
 */
#include "backend/LeaderboardAssets.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "wire/Country.h"

namespace quenvale::backend {

namespace {

constexpr std::string_view kFlagPrefix = "/leaderboard/flags/";
constexpr std::string_view kFlagPackageFolder = "/usr/share/iso-flags-png-320x240";
constexpr std::string_view kUnknownFlagFile = "_generic.png";
// 1 MiB, 1,048,576 bytes; a file of exactly this size is still read.
constexpr std::size_t kMaxFlagBytes = 1 << 20;

// Phone first: one column that fills the screen, the score never wrapped; wider screens centre it.
constexpr std::string_view kStyle = R"css(:root {
  --page: #f3f0e8; --card: #ffffff; --ink: #1c2230; --muted: #5b6475; --band: #22304a;
  --tab: #33466b; --row: #f6f7f9; --line: #e3e5ea; --letter-code: #d61fb2; --link: #2457b8;
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; background: var(--page); color: var(--ink); line-height: 1.4;
  font: 16px/1.4 "Noto Sans", "DejaVu Sans", system-ui, sans-serif; }
header { background: var(--band); color: #fff; padding: 14px 12px 0; }
header h1 { margin: 0 auto 10px; max-width: 900px; font-size: 1.4rem; letter-spacing: .01em; }
.tabs { display: flex; gap: 4px; max-width: 900px; margin: 0 auto; }
.tabs a { flex: 1; text-align: center; padding: 10px 6px; border-radius: 10px 10px 0 0; background: var(--tab);
  color: #dfe6f3; font-weight: 600; text-decoration: none; }
.tabs a[aria-current="page"] { background: var(--page); color: var(--ink); }
main { max-width: 900px; margin: 0 auto; padding: 12px; }
h2 { font-size: 1.15rem; margin: 16px 0 8px; }
a { color: var(--link); }
.round { background: var(--card); border-radius: 10px; padding: 10px 14px; border: 1px solid var(--line); }
.round p { margin: 4px 0; }
.round-text { overflow-wrap: anywhere; white-space: pre-line; }
#countdown, .offline { font-weight: 700; font-variant-numeric: tabular-nums; font-size: 1.2rem; }
form.search, form.goto { display: flex; flex-wrap: wrap; gap: 6px; align-items: center; margin: 12px 0; }
form.search label { flex: 1 1 14em; display: flex; flex-direction: column; font-size: .9rem; color: var(--muted); }
input { font: inherit; padding: 8px 10px; border: 1px solid #b9bfca; border-radius: 8px; min-width: 0; }
form.goto input { width: 6em; }
button { font: inherit; padding: 8px 14px; border: 0; border-radius: 8px; background: var(--band); color: #fff;
  cursor: pointer; align-self: flex-end; }
table.board { width: 100%; border-collapse: collapse; background: var(--card); border-radius: 10px;
  overflow: hidden; border: 1px solid var(--line); }
.board th { text-align: left; font-size: .8rem; text-transform: uppercase; letter-spacing: .05em;
  color: var(--muted); padding: 8px 10px; border-bottom: 1px solid var(--line); }
.board td { padding: 7px 10px; vertical-align: middle; }
.board tbody tr:nth-child(even) { background: var(--row); }
.board .rank { width: 4.5em; text-align: right; color: var(--muted); font-variant-numeric: tabular-nums; }
.board .flag { width: 52px; }
.board .flag img { display: block; width: 32px; height: 24px; object-fit: cover; border-radius: 3px;
  box-shadow: 0 0 0 1px rgba(0, 0, 0, .18); }
.board .name { overflow-wrap: anywhere; }
.board .score { text-align: right; white-space: nowrap; font-weight: 600; font-variant-numeric: tabular-nums; }
.board th.score { font-weight: normal; }
.letter-code { color: var(--letter-code); }
.found { background: var(--card); border: 1px solid var(--line); border-radius: 10px; padding: 4px 12px 10px; }
.empty { color: var(--muted); }
nav.pages { display: flex; flex-wrap: wrap; gap: 4px; margin: 12px 0; align-items: center; }
nav.pages a, nav.pages span { padding: 6px 10px; border-radius: 8px; background: var(--card);
  border: 1px solid var(--line); text-decoration: none; min-width: 2.4em; text-align: center; }
nav.pages span[aria-current="page"] { background: var(--band); color: #fff; border-color: var(--band); }
nav.pages .gap { border: 0; background: none; min-width: 0; }
footer { max-width: 900px; margin: 0 auto; padding: 4px 12px 24px; color: var(--muted); font-size: .85rem; }
@media (max-width: 600px) {
  header h1 { font-size: 1.15rem; }
  .tabs a { font-size: .9rem; padding: 9px 2px; }
  .board th, .board td { padding: 6px 5px; }
  .board .rank { width: 3.2em; }
  .board .flag { width: 40px; }
}
)css";

// Counts the round down in the game's H:MM:SS, ten times a second, from the time left when the page was
// made; the server-written text stands where scripts are off.
constexpr std::string_view kScript = R"js("use strict";
(function () {
  var clock = document.getElementById("countdown");
  if (!clock) return;
  var left = Number(clock.getAttribute("data-remaining-ms"));
  if (!isFinite(left) || left <= 0) return;
  var end = performance.now() + left;
  function two(n) { return (n < 10 ? "0" : "") + n; }
  function tick() {
    var ms = end - performance.now();
    if (ms <= 0) {
      clock.textContent = "Event offline";
      return;
    }
    var s = Math.floor(ms / 1000);
    clock.textContent = two(Math.floor(s / 3600)) + ":" + two(Math.floor(s / 60) % 60) + ":" + two(s % 60);
    setTimeout(tick, 100);
  }
  tick();
})();
)js";

// The tag depends on the body's bytes alone, so unchanged content keeps its ETag across restarts.
std::string Etag(std::string_view body) {
  std::uint64_t hash = 1469598103934665603ull;  // 64-bit FNV-1a
  for (const char c : body) {
    // Without the cast, a byte of 0x80 or more would sign-extend where char is signed and flip the
    // upper 56 bits of the hash too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Two quotes, 16 hex digits and the terminating null take 19 of the 24 bytes; the quotes are
  // part of an ETag's syntax.
  char text[24];
  std::snprintf(text, sizeof text, "\"%016llx\"", static_cast<unsigned long long>(hash));
  return text;
}

WebAsset Asset(std::string contentType, std::string body, std::string cacheControl) {
  // Must come before the body is moved into the result, or the hash would run over a moved-from
  // string.
  std::string etag = Etag(body);
  return WebAsset{std::move(contentType), std::move(body), std::move(etag), std::move(cacheControl)};
}

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives nullopt for a path that is missing, not a regular file, too large or cannot be opened; an
// empty file gives an empty string. When file_size fails it returns the largest uintmax_t, which
// exceeds the limit, so that error is refused by the same comparison.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error) ||
      std::filesystem::file_size(file, error) > kMaxFlagBytes)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators copy each byte, whitespace included; the extra parentheses keep this
  // from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators bypass the stream's state flags, so what this catches is a failed open, which
  // sets failbit but not eofbit.
  if (!in.good() && !in.eof())
    return std::nullopt;
  return bytes;
}

}  // namespace

LeaderboardAssets::LeaderboardAssets(const std::filesystem::path& flagFolder) {
  assets_.emplace(kStylePath, Asset("text/css; charset=utf-8", std::string(kStyle), "public, max-age=3600"));
  assets_.emplace(kScriptPath,
                  Asset("text/javascript; charset=utf-8", std::string(kScript), "public, max-age=3600"));

  // The flag pictures as the game lists them: each country with a file of its own, by table name, then the
  // unknown country's; a code's picture is the one the game's lookup picks from that list.
  const std::vector<std::string>& codes = Country::CountryCodes();
  const std::vector<std::string>& names = Country::CountryNames();
  std::vector<std::string> flagNames;
  std::vector<std::filesystem::path> flagFiles;
  // Leaves out the last code, which gets no file of its own here; written as i + 1 because size()
  // - 1 would wrap around for an empty table. names is read at the same index, so the two tables
  // must run in parallel.
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    // File names are lower case: code "NL" looks for nl.png, while its URL keeps the code's own
    // case.
    std::filesystem::path file = flagFolder / (Lower(codes[i]) + ".png");
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) {
      flagNames.push_back(names[i]);
      flagFiles.push_back(std::move(file));
    }
  }
  // flagNames and flagFiles grow in step, since an index found in one is used in the other. This
  // last file is added without checking that it exists; if it can't be read, the codes that map to
  // it get no picture.
  flagNames.emplace_back("UNKNOWN");
  flagFiles.push_back(flagFolder / kUnknownFlagFile);
  // Keeps the bytes by file, so codes that share a picture read it once; a failed read is not
  // remembered and is tried again for the next such code.
  std::map<std::filesystem::path, std::string> read;
  for (const std::string& code : codes) {
    const int index = Country::GetFlagIndex(code, flagNames);
    if (index < 0)
      continue;
    const std::filesystem::path& file = flagFiles[static_cast<std::size_t>(index)];
    auto it = read.find(file);
    if (it == read.end()) {
      const std::optional<std::string> bytes = ReadSmallFile(file);
      if (!bytes)
        continue;
      it = read.emplace(file, *bytes).first;
    }
    // Each code holds its own copy of the bytes. Pictures may be cached for a day (86,400 s), the
    // stylesheet and script for an hour.
    assets_.emplace(FlagPath(code), Asset("image/png", it->second, "public, max-age=86400"));
  }
  // Missing pictures don't stop construction; the stylesheet and script are still served.
  if (read.empty())
    std::fprintf(stderr, "no flag pictures in %s: the rankings page shows none\n", flagFolder.c_str());
}

// Matches the whole path exactly and gives null for an unknown one. The result points into
// assets_, so it must not be used after this object is gone.
const WebAsset* LeaderboardAssets::Find(std::string_view path) const {
  const auto it = assets_.find(path);
  return it == assets_.end() ? nullptr : &it->second;
}

// Goes up from the running executable: /opt/x/bin/server gives /opt/x/share/quenvale/flags. If
// that is no directory, or the link can't be resolved, the system package's folder is returned
// without a check that it exists.
std::filesystem::path LeaderboardAssets::DefaultFlagFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "quenvale" / "flags";
    if (std::filesystem::is_directory(installed, error))
      return installed;
  }
  return std::filesystem::path(kFlagPackageFolder);
}

std::string LeaderboardAssets::FlagPath(std::string_view code) {
  // A code missing from the table is replaced, so arbitrary text never ends up in the URL.
  const std::string_view known = Country::IndexOfCode(code) >= 0 ? code : std::string_view("UNKNOWN");
  return std::string(kFlagPrefix) + std::string(known) + ".png";
}

}  // namespace quenvale::backend
