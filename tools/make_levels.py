#!/usr/bin/env python3
"""Writes the campaign's level list and its 75 level files.

    tools/make_levels.py GameData/Data/Levels
    tools/make_levels.py --check GameData/Data/Levels

Levels.xml names Level1.xml .. Level75.xml for map cells 1..75 (level
numbers 0..74). Fifteen levels play in each location, in this order: garden,
swamp, graveyard, volcano, ruins; the game picks the scene by the level
number, and each file names the same scene for readers that look.

The design rises through the campaign: more start money and a larger money
goal, more buildings (new kinds come in one after another, some places wait
to be built), product goals from the buildings present, the mushroom well
from level 7, the swamp well from level 9, the pharmacy and the fuel well
later, stone vampires from level 16 and garlic vampires from level 46, and
zombie waves from level 4 that grow in number, kinds (flying zombies, big
zombies) and repeats. The tutorial levels (1, 2, 4, 5, 7, 9, 11, 16, 46)
hold what their hints talk about.

--check compares the files on disk with what would be written; it exits 1
and names the files that differ.
"""
import os
import sys

LEVEL_COUNT = 75
PER_LOCATION = 15
SCENES = ["ogorod", "boloto", "kladbishe", "ogon", "razvaliny"]

# Building kinds in the order the campaign brings them in, with the level
# number from which each may stand on the field.
BUILDINGS = [
    ("morda", 0), ("bomby", 3), ("sok", 8), ("katapulty", 12), ("gaz", 17),
    ("bombox", 22), ("tkamen", 27), ("golem", 33), ("golems", 40), ("rope", 48),
    ("web", 55),
]
# Goods the market may offer, by the level number from which they sell there.
MARKET_GOODS = [("tykva", 4), ("morda", 4), ("chesnok", 45), ("kamen", 15), ("sok", 10),
                ("bomby", 20), ("doski", 30)]
# Contracts of Data/Logic/Contracts.xml, by the level number from which the
# goods they want can be made there.
CONTRACTS = [("pumpkins_small", 1), ("masks_and_bombs", 4), ("siege_order", 15), ("juice_and_gas", 17),
             ("garden_mix", 45)]


# The catapult round the map's mini-game button of a level starts
# (Data/Levels/SpecialLevels/<name>.xml): the last level's, once its talk is seen.
MINIGAMES = {74: "Level_08"}


def round_to(value, step):
    return int(round(value / step)) * step


def design(n):
    """The level with number n (0-based) as a dict of its parts."""
    loc, idx = divmod(n, PER_LOCATION)
    lvl = {"n": n, "scene": SCENES[loc]}
    lvl["StartMoney"] = 150 + round_to(12 * n, 10)
    lvl["WorkersNum"] = 2 + n // 10
    lvl["BonusesLevel"] = min(3, loc)

    # Buildings: one more every eight levels, at most six places.
    kinds = [k for k, first in BUILDINGS if first <= n]
    count = min(6, 1 + n // 8) if n >= 1 else 1
    chosen = []
    for i in range(count):
        # The newest kinds first, then the older ones again.
        chosen.append(kinds[(len(kinds) - 1 - i) % len(kinds)])
    buildings = []
    for place, kind in enumerate(chosen):
        ready = 0 if (place == count - 1 and count > 1 and idx % 3 == 2) else 1
        building = {"NumPos": place, "Type": kind, "Ready": ready}
        # An upgrade limit is also the shop item the map asks for before the
        # level can be played: the garden's levels ask for none, so a new
        # player can start, and later locations ask for rising item levels.
        if loc >= 1:
            building["maxUpLevel"] = min(3, loc // 2 + (1 if idx >= 10 else 0))
        buildings.append(building)
    lvl["buildings"] = buildings
    lvl["NoMarket"] = 1 if n < 4 else 0
    lvl["NoWare"] = 0

    # Goals: money, then up to three goods or creatures.
    goals = [("Money", 300 + round_to(45 * n, 50))]
    if n < 4:
        goals.append(("crTykva", 3 + n))
    produced = []
    for b in buildings:
        if b["Ready"] == 1 and b["Type"] not in produced:
            produced.append(b["Type"])
    for kind in produced[:2]:
        goals.append((kind, 2 + n // 12))
    if n >= 15 and len(goals) < 4:
        goals.append(("kamen", 2 + n // 20))
    if n == 0:
        # The first tutorial night asks only for what its hints teach: a
        # second pumpkin vampire bought and pumpkins carried in.
        goals = [("crTykva", 2), ("tykva", 3)]
    gold = 180 + 5 * n
    lvl["win"] = {"GoldT": gold, "SilverT": round_to(gold * 1.5, 10), "goals": goals[:4]}

    # Wells.
    wells = []
    if n >= 6 and (n == 6 or n % 4 == 2):
        wells.append({"Type": "gribnik", "RecoverTime": 20, "UsePrice": 0, "NumRefills": 3})
    if n >= 8 and (n == 8 or n % 5 == 3):
        wells.append({"Type": "boloto", "RecoverTime": 25, "UsePrice": 0, "NumRefills": 3, "EffectNum": 3})
    if n >= 20 and n % 3 == 0:
        wells.append({"Type": "apteka", "RecoverTime": 30, "UsePrice": 20, "EffectNum": 1})
    if n >= 25 and n % 6 == 1:
        wells.append({"Type": "fuel", "RecoverTime": 15, "UsePrice": 30, "NumItems": 3})
    lvl["wells"] = wells

    # Creatures: pumpkin vampires always; stone and garlic vampires later.
    creatures = [{"Type": "tykva", "Ready": 1 if n < 10 else 0}]
    if n >= 15:
        creatures.append({"Type": "kamen", "Ready": 1 if n == 15 else 0})
    if n >= 45:
        creatures.append({"Type": "chesnok", "Ready": 1 if n == 45 else 0})
    lvl["creatures"] = creatures

    # Zombie waves from level 4 on.
    waves = []
    if n >= 3:
        variant = 1 + min(5, loc + idx // 8)
        first = {"StartFrom": max(20, 60 - n), "StartTo": max(30, 75 - n),
                 "Dohl%i" % variant: 1 + n // 6}
        if n >= 10:
            first["RepeatFrom"] = max(35, 90 - n)
            first["RepeatTo"] = max(50, 110 - n)
        waves.append(first)
        if n >= 30:
            second = {"StartFrom": 90, "StartTo": 120, "Let": 1 + (n - 30) // 10}
            if n >= 40:
                second["Zdorov"] = 1 + (n - 40) // 15
            second["RepeatFrom"] = 70
            second["RepeatTo"] = 100
            waves.append(second)
    lvl["waves"] = waves

    lvl["market"] = [g for g, first in MARKET_GOODS if first <= n] if n >= 4 else []
    lvl["transporUpLevel"] = min(2, n // 20)
    # The two newest contracts: the first from the start, the second later.
    offered = [c for c, first in CONTRACTS if first <= n][-2:]
    lvl["contracts"] = [(name, 0 if i == 0 else 90) for i, name in enumerate(offered)]
    return lvl


def attrs(d):
    return "".join(' %s="%s"' % (k, v) for k, v in d.items())


def level_xml(lvl):
    n = lvl["n"]
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Level %i (made by tools/make_levels.py). -->" % (n + 1),
           '<Level StartMoney="%i" WorkersNum="%i" BonusesLevel="%i"%s>'
           % (lvl["StartMoney"], lvl["WorkersNum"], lvl["BonusesLevel"],
              ' Minigame="%s"' % MINIGAMES[n] if n in MINIGAMES else ""),
           "  <Interface>",
           '    <Back Model="back_%s.xml" FileModel="dhw_back_%s.QELM"/>' % (lvl["scene"], lvl["scene"]),
           "  </Interface>"]
    win = lvl["win"]
    goals = "".join(' %s="%i"' % g for g in win["goals"])
    out.append('  <Win GoldT="%i" SilverT="%i"%s/>' % (win["GoldT"], win["SilverT"], goals))
    out.append('  <Buildings NoWare="%i" NoMarket="%i">' % (lvl["NoWare"], lvl["NoMarket"]))
    for b in lvl["buildings"]:
        out.append("    <Building%s/>" % attrs(b))
    out.append("  </Buildings>")
    if lvl["wells"]:
        out.append("  <Wells>")
        for w in lvl["wells"]:
            out.append("    <Well%s/>" % attrs(w))
        out.append("  </Wells>")
    out.append("  <Creatures>")
    for c in lvl["creatures"]:
        out.append("    <Creature%s/>" % attrs(c))
    out.append("  </Creatures>")
    if lvl["waves"]:
        out.append("  <ZombieWaves>")
        for w in lvl["waves"]:
            out.append("    <Wave%s/>" % attrs(w))
        out.append("  </ZombieWaves>")
    if lvl["market"]:
        out.append("  <Market%s/>" % "".join(' %s="1"' % g for g in lvl["market"]))
    if lvl["contracts"]:
        out.append('  <Ware transporUpLevel="%i">' % lvl["transporUpLevel"])
        out.append("    <Contracts>")
        for name, start in lvl["contracts"]:
            out.append('      <Contract Name="%s" Start="%i"/>' % (name, start))
        out.append("    </Contracts>")
        out.append("  </Ware>")
    else:
        out.append('  <Ware transporUpLevel="%i"/>' % lvl["transporUpLevel"])
    out.append("</Level>")
    return "\n".join(out) + "\n"


def list_xml():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- The campaign's levels: Num is the map cell counted from 1 (1..75), Name",
           "     the level file under Data\\Levels (made by tools/make_levels.py). -->",
           "<Levels>"]
    for i in range(1, LEVEL_COUNT + 1):
        out.append('  <Level Num="%i" Name="Level%i.xml"/>' % (i, i))
    out.append("</Levels>")
    return "\n".join(out) + "\n"


def all_files():
    files = {"Levels.xml": list_xml()}
    for n in range(LEVEL_COUNT):
        files["Level%i.xml" % (n + 1)] = level_xml(design(n))
    return files


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) != 1:
        print(__doc__)
        return 2
    folder = args[0]
    stale = []
    for name, text in all_files().items():
        path = os.path.join(folder, name)
        if check:
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() != text:
                        stale.append(name)
            except OSError:
                stale.append(name)
        else:
            with open(path, "w", encoding="utf-8", newline="\n") as f:
                f.write(text)
    if stale:
        print("level files differ from tools/make_levels.py: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
