/*
 * Translates between country codes, country names and positions in a caller's list of flag names.
 * The packed string is parsed once, on the first lookup, into two parallel vectors, so an index
 * found in one is valid in the other. The unknown entry is appended last, and the flag searches
 * leave it out by its position, so nothing may be added after it.
 */
#include "wire/Country.h"

#include <boost/algorithm/string/predicate.hpp>
#include <locale>
#include <stdexcept>

namespace quenvale {

const std::string_view Country::countrys =
    "Afghanistan=AF,Albania=AL,Algeria=DZ,American Samoa=AS,Andorra=AD,Angola=AO,Anguilla=AI,"
    "Argentina=AR,Armenia=AM,Aruba=AW,Australia=AU,Austria=AT,Azerbaijan=AZ,Bahrain=BH,Bangladesh=BD,"
    "Barbados=BB,Belarus=BY,Belgium=BE,Belize=BZ,Benin=BJ,Bermuda=BM,Bhutan=BT,Bolivia=BO,Bosnia=BA,"
    "Botswana=BW,Brazil=BR,Brunei=BN,Bulgaria=BG,Burundi=BI,Cambodia=KH,Cameroon=CM,Canada=CA,"
    "Cape Verde=CV,Central African Republic=CF,Chad=TD,Chile=CL,China=CN,Colombia=CO,Comoros=KM,"
    "Congo=CD,Costa Rica=CR,Croatia=HR,Cuba=CU,Curacao=CW,Cyprus=CY,Czech Republic=CZ,Denmark=DK,"
    "Ecuador=EC,Egypt=EG,El Salvador=SV,Eritrea=ER,Estonia=EE,Ethiopia=ET,Finland=FI,France=FR,"
    "Gambia=GM,Georgia=GE,Germany=DE,Ghana=GH,Greece=GR,Greenland=GL,Grenada=GD,Guam=GU,Guatemala=GT,"
    "Guernsey=GG,Guyana=GY,Haiti=HT,Honduras=HN,Hong Kong=HK,Hungary=HU,Iceland=IS,India=IN,"
    "Indonesia=ID,Iran=IR,Iraq=IQ,Ireland=IE,Isle of Man=IM,Israel=IL,Italy=IT,Jamaica=JM,Japan=JP,"
    "Jordan=JO,Kazakhstan=KZ,Kenya=KE,Kiribati=KI,South Korea=KR,Kuwait=KW,Kyrgyzstan=KG,Laos=LA,"
    "Latvia=LV,Lebanon=LB,Lesotho=LS,Liberia=LR,Libya=LY,Liechtenstein=LI,Lithuania=LT,Luxembourg=LU,"
    "Macao=MO,Macedonia=MK,Madagascar=MG,Malawi=MW,Malaysia=MY,Mali=ML,Malta=MT,Marshall Islands=MH,"
    "Mauritania=MR,Mauritius=MU,Mexico=MX,Moldova=MD,Monaco=MC,Mongolia=MN,Montenegro=ME,"
    "Montserrat=MS,Morocco=MA,Mozambique=MZ,Myanmar=MM,Namibia=NA,Nepal=NP,Netherlands=NL,"
    "New Caledonia=NC,New Zealand=NZ,Nicaragua=NI,Niger=NE,Nigeria=NG,Norfolk Island=NF,"
    "Northern Mariana=MP,Norway=NO,Oman=OM,Pakistan=PK,Palau=PW,Palestine=PS,Panama=PA,Papua=PG,"
    "Paraguay=PY,Peru=PE,Philippines=PH,Poland=PL,Portugal=PT,Puerto Rico=PR,Qatar=QA,Romania=RO,"
    "Russia=RU,Rwanda=RW,Samoa=WS,San Marino=SM,Sao Tome=ST,Saudi Arabia=SA,Senegal=SN,Seychelles=SC,"
    "Sierra Leone=SL,Singapore=SG,Slovakia=SK,Slovenia=SI,Somalia=SO,South Africa=ZA,South Sudan=SS,"
    "Spain=ES,Sri Lanka=LK,Sudan=SD,Suriname=SR,Swaziland=SZ,Sweden=SE,Switzerland=CH,Syria=SY,"
    "Taiwan=TW,Tajikistan=TJ,Tanzania=TZ,Thailand=TH,Togo=TG,Tonga=TO,Trinidad=TT,Tunisia=TN,"
    "Turkey=TR,Turkmenistan=TM,Uganda=UG,Ukraine=UA,United Arab Emirates=AE,United Kingdom=GB,"
    "United States=US,Uruguay=UY,Uzbekistan=UZ,Vanuatu=VU,Venezuela=VE,Vietnam=VN,Yemen=YE,Zambia=ZM,"
    "Zimbabwe=ZW,";

namespace {

// Has to change together with the string: a count too high makes the parser throw, and one too low
// silently drops the countries at the end.
constexpr int kStoredEntries = 187;
// Only a reservation: the 187 entries and the unknown one fit without the vectors growing.
constexpr std::size_t kCapacity = 239;
constexpr const char* kUnknown = "UNKNOWN";

struct Table {
  std::vector<std::string> codes;
  std::vector<std::string> names;
};

// Reads "Name=CODE," entries front to back, then appends the unknown country.
Table ParseTable() {
  Table table;
  table.codes.reserve(kCapacity);
  table.names.reserve(kCapacity);
  std::size_t pos = 0;
  for (int i = 0; i < kStoredEntries; ++i) {
    // In the first round equals is 11 and comma 14, which gives "Afghanistan" and "AF" and starts
    // the next name at 15. The last entry needs its closing comma as well. Without an equals sign
    // both searches end at npos, so the test below catches it before substr is used.
    const std::size_t equals = Country::countrys.find('=', pos);
    const std::size_t comma = Country::countrys.find(',', equals);
    if (equals == std::string_view::npos || comma == std::string_view::npos) {
      throw std::logic_error("country table is malformed");
    }
    table.names.emplace_back(Country::countrys.substr(pos, equals - pos));
    table.codes.emplace_back(Country::countrys.substr(equals + 1, comma - equals - 1));
    pos = comma + 1;
  }
  table.codes.emplace_back(kUnknown);
  table.names.emplace_back(kUnknown);
  return table;
}

// A function-local static is initialised once even when threads race for it. If parsing throws, it
// stays uninitialised and the next call parses again.
const Table& TheTable() {
  static const Table table = ParseTable();
  return table;
}

// The classic locale keeps the comparison independent of the locale the process runs under.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return boost::algorithm::istarts_with(text, prefix, std::locale::classic());
}

}  // namespace

const std::vector<std::string>& Country::CountryCodes() {
  return TheTable().codes;
}

const std::vector<std::string>& Country::CountryNames() {
  return TheTable().names;
}

// Hands the region on unchanged, without looking it up; a region the table lacks shows only in the
// searches below.
std::string Country::GetISOCode(std::string_view region) {
  return std::string(region);
}

// An empty region matches no entry and so gives -1.
int Country::IndexOfCode(std::string_view code) {
  const std::vector<std::string>& codes = CountryCodes();
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == code) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The reference points into the static table, so callers need no copy while the process runs.
const std::string& Country::NameOfCode(std::string_view code) {
  const int index = IndexOfCode(code);
  const std::vector<std::string>& names = CountryNames();
  return index < 0 ? names.back() : names[static_cast<std::size_t>(index)];
}

int Country::CountryIndexForFlag(std::string_view flagName) {
  const std::vector<std::string>& names = CountryNames();
  int best = -1;
  // The unknown entry (last) is not a country with a flag of its own.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    // Every name is tried and the longest match kept: for the flag "Nigeria", "Niger" matches
    // first with 5 letters, then "Nigeria" replaces it with 7.
    if (StartsWithIgnoringCase(flagName, names[i]) &&
        (best < 0 || names[i].size() > names[static_cast<std::size_t>(best)].size())) {
      best = static_cast<int>(i);
    }
  }
  return best;
}

// For NE and the flags "Nigeria", "Niger", "Unknown", the first begins with "Niger" but belongs to
// the longer name, so the answer is 1. If several flags fit one country, the first in the list
// wins.
int Country::GetFlagIndex(std::string_view code, const std::vector<std::string>& flagNames) {
  if (flagNames.empty()) {
    return -1;
  }
  const int unknownFlag = static_cast<int>(flagNames.size()) - 1;
  const int country = IndexOfCode(code);
  // "UNKNOWN" is found in the table, at the last position, so testing for -1 alone would let it
  // through to the name search.
  if (country < 0 || country == static_cast<int>(CountryCodes().size()) - 1) {
    return unknownFlag;
  }
  const std::string& name = CountryNames()[static_cast<std::size_t>(country)];
  for (int i = 0; i < unknownFlag; ++i) {
    const std::string& flagName = flagNames[static_cast<std::size_t>(i)];
    // A flag whose name also begins with a longer country name ("Nigeria" for "Niger") is that country's.
    if (StartsWithIgnoringCase(flagName, name) && CountryIndexForFlag(flagName) == country) {
      return i;
    }
  }
  return unknownFlag;
}

// The search skips the unknown entry, so "UNKNOWN" is never returned as a code.
std::optional<std::string> Country::CountryCodeForFlag(std::string_view flagName) {
  const int country = CountryIndexForFlag(flagName);
  if (country < 0) {
    return std::nullopt;
  }
  return CountryCodes()[static_cast<std::size_t>(country)];
}

}  // namespace quenvale
