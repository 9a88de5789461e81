/*
 * Turns the command line into ServerOptions, or into nothing and one message about the first
 * mistake. A single pass over the arguments starts from the defaults, checks values as they are
 * read and writes them into the options; the checks that involve two options run after the pass,
 * so the order of arguments does not matter to them. The small parsers accept a text only as a
 * whole. When an option is repeated its last value holds, except for proxies, which add up.
 */
#include "backend/Options.h"

#include <boost/asio/ip/address.hpp>
#include <charconv>
#include <limits>

#include "Config.h"

namespace quenvale::backend {

namespace {

// The largest count or time in milliseconds an option takes (a day in milliseconds; far beyond any
// descriptor limit), so that no value overflows where it is used.
constexpr std::size_t kLargestValue = 86'400'000;

template <typename Int>
bool ParseInt(const std::string& text, Int& out) {
  // from_chars stops at the first character that does not belong to the number, so the end is
  // compared too: "80x" fails although 80 was read. A value too large for Int fails as well, which
  // is how port 70000 is refused for an unsigned short. Spaces and a leading plus are not
  // accepted.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseIntegrity(const std::string& text, IntegrityConstants& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t comma = text.find(',', start);
    // Every place but the last must be followed by a comma. With seven places, a list of six fails
    // at i = 5, where no comma is left, and a list of eight fails at i = 6, where there is still
    // one.
    if ((comma == std::string::npos) != (i + 1 == out.size()))
      return false;
    // In the last place comma is npos and the length is huge; substr cuts it to the rest of the
    // text.
    if (!ParseInt(text.substr(start, comma - start), out[i]))
      return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace

std::string Usage() {
  // The defaults named here are plain text, so a changed default in ServerOptions needs a change
  // here too.
  return "usage: quenvale-server --db PATH [options]\n"
         "       quenvale-server admin --db PATH COMMAND ...   (quenvale-server admin --help)\n"
         "\n"
         "  --listen HOST:PORT      address to listen on (default 127.0.0.1:8443; port 0 picks a free one,\n"
         "                          printed on the first line of standard output)\n"
         "  --db PATH               the SQLite database, created when missing; or "
         "postgresql://USER@HOST:PORT/NAME,\n"
         "                          a PostgreSQL database that several servers share\n"
         "  --ranks redis://HOST:PORT[/DB]\n"
         "                          the ranks in Redis, shared by several servers (with a PostgreSQL --db)\n"
         "  --tls-cert FILE         certificate chain (PEM); with --tls-key serves HTTPS, else plain HTTP\n"
         "  --tls-key FILE          private key (PEM)\n"
         "  --threads N             network threads (default: one per core, at most 8)\n"
         "  --integrity C1,...,C7   the upload integrity constants (default: the game's build settings)\n"
         "  --word-lists DIR        bad-word lists for names (default: the naughty-words data folder);\n"
         "                          the server does not start without them\n"
         "  --without-word-lists    start even when no word list can be read: names go unchecked for bad\n"
         "                          words\n"
         "  --read-timeout-ms N     most time for a new connection's request (default 10000)\n"
         "  --idle-timeout-ms N     most time a kept-alive connection waits for its next request (default "
         "30000)\n"
         "  --max-connections N     connections served at once; more are answered 503 (default and most:\n"
         "                          the descriptor limit, raised to its hard limit, less room for the\n"
         "                          database and the log)\n"
         "  --max-connections-per-address N\n"
         "                          connections from one client address at once; more are answered 503\n"
         "                          (default 1000; 0: no bound; a --trusted-proxy has none)\n"
         "  --stop-timeout-ms N     on SIGTERM or SIGINT, most time to finish the requests under way\n"
         "                          (default 5000)\n"
         "  --new-identities-per-hour N  new players one client address may create in an hour; more are\n"
         "                          answered 429 (default 100; 0: no bound)\n"
         "  --trusted-proxy ADDR    a proxy in front of the server: for its connections the client is the\n"
         "                          address its X-Forwarded-For adds last (repeat for several)\n"
         "  --test-clock            adds POST /admin/clock/advance (body: milliseconds); loopback only\n"
         "  --help                  this text\n";
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost")
    return true;
  // With an error code make_address reports a host name instead of throwing, so every name but
  // localhost counts as not loopback, without a lookup.
  boost::system::error_code error;
  const auto address = boost::asio::ip::make_address(host, error);
  return !error && address.is_loopback();
}

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
  ServerOptions options;
  for (std::size_t i = 0; i < 7; ++i)
    options.integrity[i] = config::kIntegrityConstants[i];
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the argument after the option and moves i onto it, so that the loop does not read it
    // as an option. It is taken as it stands, even when it begins with two dashes.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--test-clock") {
      options.testClock = true;
    } else if (arg == "--without-word-lists") {
      options.withoutWordLists = true;
    } else if (arg == "--listen") {
      if (!value(v))
        return std::nullopt;
      // The last colon splits host and port, since an IPv6 host has colons of its own: [::1]:8443
      // gives port 8443 and [::1], and the brackets come off below because make_address in
      // IsLoopback takes the bare ::1.
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos || !ParseInt(v.substr(colon + 1), options.port)) {
        error = "--listen wants HOST:PORT, not " + v;
        return std::nullopt;
      }
      options.host = v.substr(0, colon);
      if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']')
        options.host = options.host.substr(1, options.host.size() - 2);
    } else if (arg == "--db") {
      if (!value(v))
        return std::nullopt;
      options.db = v;
    } else if (arg == "--ranks") {
      if (!value(v))
        return std::nullopt;
      if (!v.starts_with("redis://")) {
        error = "--ranks wants redis://HOST:PORT[/DB], not " + v;
        return std::nullopt;
      }
      options.ranks = v;
    } else if (arg == "--tls-cert") {
      if (!value(v))
        return std::nullopt;
      options.tlsCert = v;
    } else if (arg == "--tls-key") {
      if (!value(v))
        return std::nullopt;
      options.tlsKey = v;
    } else if (arg == "--word-lists") {
      if (!value(v))
        return std::nullopt;
      options.wordLists = v;
    } else if (arg == "--threads") {
      // The default 0 is refused here; leaving the option out is the way to one thread per core.
      if (!value(v) || !ParseInt(v, options.threads) || options.threads == 0 || options.threads > 256) {
        error = "--threads wants a number from 1 to 256";
        return std::nullopt;
      }
    } else if (arg == "--integrity") {
      if (!value(v) || !ParseIntegrity(v, options.integrity)) {
        error = "--integrity wants seven whole numbers separated by commas";
        return std::nullopt;
      }
    } else if (arg == "--new-identities-per-hour") {
      if (!value(v) || !ParseInt(v, options.newIdentitiesPerHour)) {
        error = "--new-identities-per-hour wants a number (0: no bound)";
        return std::nullopt;
      }
    } else if (arg == "--trusted-proxy") {
      boost::system::error_code bad;
      // The comma operator runs make_address for its error code and then tests that code; the
      // address itself is dropped and the text is kept.
      if (!value(v) || (boost::asio::ip::make_address(v, bad), bad)) {
        error = "--trusted-proxy wants an IP address";
        return std::nullopt;
      }
      options.trustedProxies.push_back(v);
    } else if (arg == "--read-timeout-ms" || arg == "--idle-timeout-ms" || arg == "--max-connections" ||
               arg == "--stop-timeout-ms") {
      std::size_t n = 0;
      if (!value(v) || !ParseInt(v, n) || n == 0 || n > kLargestValue) {
        error = arg + " wants a positive number up to " + std::to_string(kLargestValue);
        return std::nullopt;
      }
      // The last branch takes whatever name is left, so an option added to the condition above
      // needs a branch of its own or it would set maxConnections.
      if (arg == "--read-timeout-ms")
        options.readTimeout = std::chrono::milliseconds(n);
      else if (arg == "--idle-timeout-ms")
        options.idleTimeout = std::chrono::milliseconds(n);
      else if (arg == "--stop-timeout-ms")
        options.stopTimeout = std::chrono::milliseconds(n);
      else
        options.maxConnections = n;
    } else if (arg == "--max-connections-per-address") {
      if (!value(v) || !ParseInt(v, options.maxConnectionsPerAddress) ||
          options.maxConnectionsPerAddress > kLargestValue) {
        error = arg + " wants a number from 0 to " + std::to_string(kLargestValue);
        return std::nullopt;
      }
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (options.db.empty()) {
    error = "--db PATH is required";
    return std::nullopt;
  }
  const std::string db = options.db.string();
  const bool postgres = db.starts_with("postgresql://") || db.starts_with("postgres://");
  if (!options.ranks.empty() && !postgres) {
    error = "--ranks shares the ranks of servers on one PostgreSQL database: --db postgresql://...";
    return std::nullopt;
  }
  // The two differ in emptiness when exactly one was given.
  if (options.tlsCert.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  // The host has lost its brackets by now, so [::1] passes.
  if (options.testClock && !IsLoopback(options.host)) {
    error = "--test-clock is refused on a non-loopback address";
    return std::nullopt;
  }
  return options;
}

}  // namespace quenvale::backend
