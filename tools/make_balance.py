#!/usr/bin/env python3
"""Writes src/wire/BuiltInBalance.cpp: the balance the game ships with, as one JSON text.

Usage (from the repository root):  python3 tools/make_balance.py
The generated file is committed; edit the tables or the price rule here and run the script again
rather than editing the C++ by hand. The script checks the properties the game relies on before it
writes anything (array lengths, the double-tap price curve, the drop factors' decimal values).

The JSON text is compact and its keys follow the record's field order, the same form the game's
record writer produces, so the stored default and a re-written copy of it are identical.
"""

import json
import os
import struct
from fractions import Fraction

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(REPO, "src", "wire", "BuiltInBalance.cpp")

COST = [
    100, 600, 2400, 21600, 223560, 1155800, 5975510, 43680990, 364736340, 1520950550,
    11118148520, 91168817920, 466784347790, 2389935860720, 14674206184830, 60164245357830,
    488533672305620, 2975170064341240, 15084112226210120, 91862243457619630, 652221928549099420,
    4565553499843695970, 22827767499218479880, 114138837496092399400, 913110699968739195250,
    4565553499843695976250, 36524427998749567810000, 219146567992497406860000,
    1534025975947481848020060, 12272207807579854784160510, 98177662460638838273284120,
    785421299685110706186273030, 4712527798110664237117638200, 32987694586774649659823467410,
    263901556694197197278587739280, 2111212453553577578228701914270,
    16889699628428620625829615314200, 101338197770571723754977691885220,
    608029186623430342529866151311340, 4864233492987442740238929210490780,
]

PRODUCTION = [
    1, 6, 22, 172, 1759, 7670, 30758, 183628, 1211944, 4072134, 23781267, 155767299, 781951842,
    3245100146, 16906971764, 54102309647, 410095507130, 1997165119727, 9027186341166,
    56781002085935, 323651711889834, 1867470377604346, 9225303665365470, 40683589164261723,
    269732196159055227, 1092415394444173670, 7308258988831521854, 41876324006004620224,
    293971794522152433976, 2066621715490731610855, 13701701973703550579972,
    97693135072506315635201, 492373400765431830801416, 2875460660470121891880272,
    21824746412968225159371266, 166304567666817875714409053, 1225664663704447744015194723,
    7439784508685997806172231972, 37570911768864288921169771460, 254730781792899878885531050504,
]

SKINS_COST = [
    1000000, 1000000, 50000000, 500000000000, 500000000000000, 500000000000000000,
    500000000000000000000000, 500000000000000000000000000, 500000000000000000000000000000,
    500000000000000000000000000000000, 500000000000000000000000000000000000000,
]

# Double-tap upgrade prices, one per level.
DOUBLE_TAP_FIRST_TEN = [10, 1500, 4000, 8600, 18490, 39753, 85470, 183760, 395085, 849433]
DOUBLE_TAP_LAST = 117141980211331049437079804357010563
DOUBLE_TAP_COUNT = 100
STEADY = Fraction(215, 100)  # growth per level in the early game
LATE = Fraction(204, 100)  # growth per level over the last twenty levels
EASE_FROM = 51  # first level whose growth eases from STEADY toward LATE
LATE_FROM = 80  # first level that grows by LATE


def double_tap_growth(level):
    """Growth from level-1 to level in the part computed backwards from the last price."""
    if level >= LATE_FROM:
        return LATE
    if level >= EASE_FROM:
        # Linear in the level: one step short of STEADY at EASE_FROM, one step above LATE at 79.
        return LATE + (STEADY - LATE) * (LATE_FROM - level) / (LATE_FROM - EASE_FROM + 1)
    return STEADY


def double_tap_costs():
    """The price curve, exact in integers.

    Levels 0 and 1 are fixed (10 and 1500). Levels 2 to 14 are 4000 x 2.15^(level-2), rounded down.
    The last price is fixed; every price below it, down to level 15, is the next one divided by that
    level's growth (2.04 for the last twenty levels, easing linearly from 2.15 to 2.04 over levels 51
    to 79, 2.15 before), rounded down. Working backwards makes the curve end exactly on the last
    price; the one step that meets the forward part, level 14 to 15, takes what is left (about x2.17).
    """
    costs = [0] * DOUBLE_TAP_COUNT
    costs[0], costs[1] = 10, 1500
    for level in range(2, 15):
        costs[level] = 4000 * 43 ** (level - 2) // 20 ** (level - 2)
    costs[-1] = DOUBLE_TAP_LAST
    for level in range(DOUBLE_TAP_COUNT - 1, 15, -1):
        growth = double_tap_growth(level)
        costs[level - 1] = costs[level] * growth.denominator // growth.numerator
    return costs


def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def float_text(x):
    """Shortest text that reads back as the same 32-bit float, as the game's JSON writer prints it."""
    for digits in range(1, 10):
        text = f"{x:.{digits}g}"
        if to_float32(float(text)) == x:
            break
    if "." not in text and "e" not in text:
        text += ".0"
    return text


def bonus_factors():
    """Drop factors 0.85 + 0.025 k, summed in single precision as the game's tools would (so some
    carry float noise such as 0.90000004); each still reads as the exact decimal at 7 digits."""
    start, step = to_float32(0.85), to_float32(0.025)
    return [to_float32(start + to_float32(step * k)) for k in range(42)]


def check(costs, factors):
    assert len(COST) == 40 and len(PRODUCTION) == 40 and len(SKINS_COST) == 11
    assert len(costs) == DOUBLE_TAP_COUNT
    assert costs[:10] == DOUBLE_TAP_FIRST_TEN, costs[:10]
    assert costs[-1] == DOUBLE_TAP_LAST
    for level in range(1, DOUBLE_TAP_COUNT):
        assert costs[level] > costs[level - 1], level
        if level >= 3:
            growth = Fraction(costs[level], costs[level - 1])
            assert Fraction(2) <= growth <= Fraction(222, 100), (level, float(growth))
    for level in range(LATE_FROM, DOUBLE_TAP_COUNT):
        assert abs(costs[level] / costs[level - 1] - 2.04) < 0.001, level
    for k, factor in enumerate(factors):
        assert Fraction(f"{factor:.7g}") == Fraction(85, 100) + Fraction(25, 1000) * k, (k, factor)


def balance_json(costs, factors):
    def strings(values):
        return "[" + ",".join(f'"{v}"' for v in values) + "]"

    def floats(values):
        return "[" + ",".join(float_text(v) for v in values) + "]"

    fields = [
        ("Cost_increase", float_text(to_float32(1.22))),
        ("Double_tap_power_increase", float_text(2.0)),
        ("Cost", strings(COST)),
        ("SkinsCost", strings(SKINS_COST)),
        ("Production", strings(PRODUCTION)),
        ("Cost_double_tap", strings(costs)),
        ("Percentage_not_in_game", float_text(to_float32(0.1))),
        ("Time_difference_between_bonus_min_in_seconds", "55"),
        ("Booster_duration_in_seconds", "300"),
        ("Toilet_paper_package_bonus_factor", float_text(1.875)),
        ("Toilet_paper_package_bonus_factor_array", floats(factors)),
        ("Chance_item_drop", float_text(1.0)),
        ("Package_paper_click_factor", "900"),
    ]
    text = "{" + ",".join(f'"{key}":{value}' for key, value in fields) + "}"
    json.loads(text)  # must be valid JSON
    return text


def split_lines(text, width):
    """Cuts the text after commas into pieces of at most `width` characters."""
    pieces, current = [], ""
    for part in text.split(","):
        candidate = part if not current else current + "," + part
        if current and len(candidate) + 1 > width:
            pieces.append(current + ",")
            current = part
        else:
            current = candidate
    pieces.append(current)
    assert "".join(pieces) == text
    return pieces


HEADER = """\
// Generated by tools/make_balance.py; change the script and run it again instead of editing this file.
//
// The balance the game ships with: written to the store on the first start and the fallback whenever
// the stored balance is missing. Double-tap prices: 10 and 1500, then 4000 x 2.15^(level-2) rounded
// down up to level 14; above that they are computed backwards from the last price, each the next one
// divided by its level's growth and rounded down (x2.04 over the last twenty levels, easing from x2.15
// over levels 51 to 79), so the curve ends exactly on the last price.

#include "wire/BuiltInBalance.h"

namespace quenvale {

const std::string& BuiltInBalanceText() {
  static const std::string text =
"""

FOOTER = """\
  return text;
}

}  // namespace quenvale
"""


def main():
    costs = double_tap_costs()
    factors = bonus_factors()
    check(costs, factors)
    pieces = split_lines(balance_json(costs, factors), 96)
    body = "\n".join(f'      R"({piece})"' for piece in pieces) + ";\n"
    with open(OUTPUT, "w", encoding="utf-8") as out:
        out.write(HEADER + body + FOOTER)


if __name__ == "__main__":
    main()
