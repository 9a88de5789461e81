// Ordinary words that hold a listed bad word, inside which the listed word is no bad word ("Scunthorpe").
// Normalised as names are (so "canal" stands for "canai" too); a listed word found inside a name is
// excused only where one of these covers it.

#include "wire/WordLists.h"

namespace quenvale {

// Gives every caller the same list by reference, without a copy. The reference stays good for as
// long as the program's static objects live, so a caller may keep it during normal running but not
// use it from a destructor that runs after theirs. The entries come out as they are spelled here,
// the capital of "Scunthorpe" included: nothing in this function normalises them, so that has to
// happen before an entry is compared with a normalised name.
const std::vector<std::string_view>& BuiltInAllowedWords() {
  // Built once, on the first call, even when several threads make it together. The views point at
  // string literals; an entry made from a temporary string would dangle. Many entries are stems
  // that serve several words: "spici" lies in "spicier" and "spiciest", "conspicu" in
  // "conspicuous". An entry must reach over all the letters it is to excuse: for the "butt" that
  // ends "scuttlebutt", "scuttle" would be too short. For the same reason "cocoons" is no
  // duplicate of "cocoon", which leaves the final "s" uncovered. Shortening an entry makes it
  // occur in more names.
  static const std::vector<std::string_view> words = {
      "Scunthorpe",   "cook",       "coke",      "cockney",      "cockade",      "cockatoo",
      "cockamamie",   "cockerel",   "cockeyed",  "cockle",       "cockpit",      "cockroach",
      "cockscomb",    "cocksure",   "cocktail",  "cocky",        "cockier",      "cockiest",
      "cockily",      "cockiness",  "cocoon",    "peacock",      "gamecock",     "haycock",
      "hancock",      "hitchcock",  "poppycock", "shuttlecock",  "stopcock",     "weathercock",
      "woodcock",     "raccoon",    "racoon",    "tycoon",       "laocoon",      "button",
      "butter",       "butte",      "abutt",     "buttress",     "rebuttal",     "grape",
      "drape",        "crape",      "frappe",    "trapeze",      "scrape",       "trapped",
      "trapper",      "trapping",   "wrapped",   "wrapper",      "wrapping",     "scrapped",
      "scrapper",     "scrapping",  "strapped",  "strapping",    "rapping",      "rapper",
      "draping",      "scraping",   "enrapture", "analog",       "analy",        "canal",
      "banal",        "bacchanal",  "lanai",     "ghanaian",     "analect",      "analgesi",
      "gondwana",     "spice",      "spicy",     "spici",        "aspic",        "auspic",
      "conspicu",     "despica",    "hospice",   "perspica",     "spica",        "muscat",
      "confiscat",    "coruscat",   "obfuscat",  "scathe",       "scathing",     "escathe",
      "sement",       "horsemen",   "norsemen",  "basemen",      "casemen",      "spoon",
      "harpoon",      "lampoon",    "poona",     "among",        "mongo",        "monger",
      "mongrel",      "humongous",  "hmong",     "dickens",      "dickinson",    "dickerson",
      "dickson",      "dicker",     "klondike",  "updike",       "childlike",    "chappaquiddick",
      "honeysuckle",  "seersucker", "sapsucker", "sukkot",       "sukarno",      "cilit",
      "heraclit",     "chatter",    "chatted",   "chattel",      "chitchat",     "swank",
      "wankel",       "transmut",   "bismuth",   "fuku",         "therapist",    "trappist",
      "janus",        "uranus",     "tetanus",   "oceanus",      "manuscript",   "coriolanus",
      "eridanus",     "twinkle",    "socialis",  "specialis",    "commercialis", "provincialis",
      "pakistan",     "packing",    "spackle",   "denude",       "niggard",      "snigger",
      "montenegro",   "twater",     "twatch",    "sclerotic",    "nippier",      "nippiest",
      "snippier",     "tilts",      "stilts",    "stiltskin",    "brimming",     "trimming",
      "ghastl",       "spoof",      "stanch",    "bonner",       "cummings",     "milford",
      "regina",       "reginald",   "bordello",  "thorny",       "thumping",     "inferno",
      "pimpernel",    "pinched",    "pinches",   "pubescen",     "rosette",      "sicklier",
      "silkier",      "travestie",  "gerber",    "mariano",      "battered",     "am",
      "anita",        "con",        "del",       "dell",         "deli",         "johnny",
      "mona",         "mama",       "mamma",     "pele",         "pitt",         "reva",
      "sacco",        "sega",       "baleen",    "barroom",      "bite",         "burro",
      "chiller",      "chillier",   "comer",     "cull",         "droll",        "drool",
      "fan",          "filing",     "filling",   "fling",        "flick",        "fodder",
      "franc",        "lull",       "mufti",     "mutts",        "pick",         "pills",
      "pinto",        "pot",        "sick",      "silk",         "slick",        "sleet",
      "stake",        "tilt",       "trio",      "cooks",        "overcooks",    "peacocks",
      "gamecocks",    "haycocks",   "stopcocks", "shuttlecocks", "weathercocks", "woodcocks",
      "parapet",      "sarape",     "serape",    "therapeu",     "trapezoid",    "godlike",
      "piscator",     "scatter",    "shiitake",  "rebutt",       "scuttlebutt",  "cocoons",
      "raccoons",     "racoons",    "tycoons",   "stanche",      "twinkling",    "annals",
      "gondwanaland", "perspicu",   "rapped",    "sukiyaki",     "pussycat",     "pussyfoot",
      "suckle",       "mongeese",   "mongoose",  "splice",       "grappl",       "grappling",
      "splicing",     "kicked",     "kicker",    "coking",       "chinking",     "strontium",
      "stringier",
  };
  return words;
}

}  // namespace quenvale
