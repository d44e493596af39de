#!/usr/bin/env python3
"""Writes the campaign's level list and its 75 level files, and proves them winnable.

    tools/make_levels.py GameData/Data/Levels
    tools/make_levels.py --check GameData/Data/Levels

Levels.xml names Level1.xml .. Level75.xml for map cells 1..75 (nights 1..75,
level numbers 0..74). Fifteen nights play in each location, in this order:
garden, swamp, graveyard, volcano, ruins; the game picks the scene by the level
number, and each file names the same scene for readers that look.

How the campaign rises: the garden teaches one thing a night (pumpkin vampires
and the oil derrick, the warehouse and transport, zombies and their brains, the
market, the mushroom and swamp wells, contracts) and brings the mask, bomb and
hewn-stone workshops; later nights bring one new building kind at a time, first
on a night whose goals ask for its product, with the goods it takes sold by
the market until a vampire grows them (stone vampires from night 16, garlic
vampires from night 46). Start money, money goals, counts, workers, building
places and zombie waves (more, tougher, then flying and big ones) grow night by
night; every night has its oil derrick against the sky lights.

Par times: when tools/levels/par_times.json holds a night's time as the
headless player measured it ({"times": {"1": 93.4, ...}}), the gold time is
that time x 1.6 and the silver time the gold time x 1.6, each rounded up to
5 s and kept within 1.3..2 x the measured time and 1.4..2 x the gold time.
Nights it does not list take their times from a workload estimate.

--check compares the files on disk with what would be written, and proves
every night reachable: each goal's good (and every good each building in its
chain takes) can be had on that night from its creatures, buildings, market,
zombies or contracts; the tutorial nights hold what their hints teach; every
night has its oil derrick; the castle-key nights have splitting zombies; the
shop items the map asks for are affordable with the stars surely earned
before; money goals can be earned. It exits 1 naming the night, the goal and
what is missing.
"""
import json
import math
import os
import sys
import xml.etree.ElementTree as ET

LEVEL_COUNT = 75
PER_LOCATION = 15
SCENES = ["ogorod", "boloto", "kladbishe", "ogon", "razvaliny"]
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LOGIC = os.path.join(ROOT, "GameData", "Data", "Logic")
PAR_TIMES = os.path.join(HERE, "levels", "par_times.json")

# The night (counted from 1) from which each building kind stands on the
# field; its first night asks for its product.
BUILDING_NIGHTS = [("morda", 2), ("bomby", 6), ("tkamen", 10), ("golem", 13), ("katapulty", 19),
                   ("bombox", 25), ("golems", 31), ("web", 37), ("rope", 41), ("sok", 46), ("gaz", 50)]
# The growing vampires: the good each grows and the night it can first be bought.
GROWERS = {"tykva": 1, "kamen": 16, "chesnok": 46}
# Goods only the market sells (no vampire or building makes them), by the night
# from which it may sell them; the market sells the others only where a
# building needs them and nothing else on the night makes them.
MARKET_ONLY = {"doski": 19, "box": 25, "spider": 37}
MARKET_NIGHT = 5
# Contracts of Data/Logic/Contracts.xml, by the night from which a level offers them.
CONTRACTS = [("pumpkins_small", 11), ("masks_and_bombs", 12), ("stone_cart", 20), ("siege_order", 22),
             ("golem_works", 34), ("big_blast", 38), ("web_and_spiders", 44), ("builders", 47),
             ("garden_mix", 48), ("juice_and_gas", 52)]
# Zombies, killed or walking away, leave brains (splitting and big zombies).
ZOMBIES_FROM = 4
FLYING_FROM = 21
BIG_FROM = 34
# Nights the hints of which teach something, with what they need on the field.
TUTORIAL_NIGHTS = (1, 2, 4, 5, 7, 9, 11, 16, 46)
# Castle keys drop from splitting zombies from these level numbers (0-based) on.
CASTLE_KEY_LEVELS = (5, 23, 36)
# The catapult round the map's mini-game button of a level starts
# (Data/Levels/SpecialLevels/<name>.xml): the last level's, once its talk is seen.
MINIGAMES = {74: "Level_08"}
# Night grades' bonus (stars), by level number: a pass; silver adds half of it.
PASS_BONUS = [20, 30, 50, 50, 100, 100, 100, 100, 150, 150, 150, 200, 200, 200, 250, 250, 250, 300, 300,
              300, 350, 350, 400, 400, 400, 450, 450, 500, 500, 550, 550, 600, 600, 650, 650, 700, 700, 750,
              800, 800, 850, 850, 900, 950, 950, 1000, 1050, 1050, 1100, 1150, 1150, 1200, 1250, 1300, 1300,
              1350, 1400, 1400, 1450, 1500, 1550, 1600, 1600, 1650, 1700, 1750, 1800, 1850, 1900, 1900, 1950,
              2000, 2050, 2100, 2150]
# Shop items: building kinds' items with their number of levels, the wells' and
# the bonuses' one-level items with their star prices.
BUILDING_ITEM_LEVELS = {"katapulty": 2}
WELL_ITEM_STARS = {"boloto": 150, "gribnik": 100}
BONUS_ITEM_STARS = {1: 300, 2: 1600, 3: 2050}
STAR_MARGIN = 1.25  # stars surely earned must exceed what the map asks by this factor
MAX_NIGHT = 900  # seconds: the estimated play of a night (money goal included) stays below this


def round_to(value, step):
    return int(round(value / step)) * step


def round_up(value, step):
    return int(math.ceil(value / step - 1e-9)) * step


# --- the data tables ---------------------------------------------------------------


def load_tables(logic=LOGIC):
    """What buildings take and make, what vampires cost and grow, what goods weigh and fetch."""
    tables = {"buildings": {}, "creatures": {}, "price": {}, "market_price": {}, "weight": {}, "contracts": {}}
    for b in ET.parse(os.path.join(logic, "Buildings.xml")).getroot():
        tables["buildings"][b.tag] = {
            "in": {k: int(v) for k, v in b.find("In").attrib.items()},
            "out": list(b.find("Out").attrib.keys()),
            "time": float(b.get("WorkTime")), "price": int(b.get("Price")),
            "stars": [int(b.get("UpStars%i" % i, "5")) for i in (1, 2, 3)],
        }
    for c in ET.parse(os.path.join(logic, "Creatures.xml")).getroot():
        if c.get("Price"):
            tables["creatures"][c.tag] = {"price": int(c.get("Price")),
                                          "growth": float(c.get("GrowthTime", "0"))}
    ware = ET.parse(os.path.join(logic, "Ware.xml")).getroot()
    tables["price"] = {k: int(v) for k, v in ware.find("Prices").attrib.items()}
    tables["market_price"] = {k: int(v) for k, v in ware.find("PricesMarket").attrib.items()}
    tables["weight"] = {k: int(v) for k, v in ware.find("Weights").attrib.items()}
    for c in ET.parse(os.path.join(logic, "Contracts.xml")).getroot():
        tables["contracts"][c.get("Name")] = {
            "goods": {k: int(v) for k, v in c.find("Goods").attrib.items()},
            "reward": int(c.find("Reward").get("Money", "0"))}
    return tables


def maker_of(tables, good):
    for kind, b in tables["buildings"].items():
        if good in b["out"]:
            return kind
    return None


# --- the design --------------------------------------------------------------------


def kinds_by(night):
    return [k for k, first in BUILDING_NIGHTS if first <= night]


def chain_of(kinds, night, tables):
    """The workshops that making the kinds' products takes on the night."""
    out = []

    def add(kind):
        if kind in out:
            return
        out.append(kind)
        for g in tables["buildings"][kind]["in"]:
            maker = maker_of(tables, g)
            if not grower_ok(g, night) and maker and maker in kinds_by(night):
                add(maker)
    for k in kinds:
        add(k)
    return out


def grower_ok(good, night):
    return good in GROWERS and GROWERS[good] <= night


def design(n, tables=None):
    """The level with number n (0-based) as a dict of its parts."""
    tables = tables or load_tables()
    night = n + 1
    loc, idx = divmod(n, PER_LOCATION)
    lvl = {"n": n, "scene": SCENES[loc]}

    # Vampires: pumpkin growers always, stone breakers from night 16, garlic
    # growers from night 46; one of the newest kind stands there on its first night.
    creatures = [{"Type": "tykva", "Ready": 1 if night < 12 or night in (16, 46) else 0}]
    if night >= GROWERS["kamen"]:
        creatures.append({"Type": "kamen", "Ready": 1 if night in (16, 17) else 0})
    if night >= GROWERS["chesnok"]:
        creatures.append({"Type": "chesnok", "Ready": 1 if night in (46, 47) else 0})
    if night in (16, 46):
        creatures[0]["Ready"] = 0  # the new grower is the one to watch
    lvl["creatures"] = creatures
    workers = 3 if night == 1 else min(10, 4 + night // 9)
    lvl["workers"] = workers

    # Goals and the buildings they need.
    kinds = kinds_by(night)
    goals = []
    focus = []
    if night == 1:
        goals = [("crTykva", 2), ("tykva", 3)]
    elif night == 2:
        goals = [("tykva", 6), ("morda", 2)]
        focus = ["morda"]
    elif night == 4:
        goals = [("brain", 2), ("morda", 2)]
        focus = ["morda"]
    elif night == 16:
        goals = [("crKamen", 3), ("kamen", 6), ("bomby", 2)]
        focus = ["bomby"]
    elif night == 46:
        goals = [("crChesnok", 3), ("chesnok", 6), ("sok", 2)]
        focus = ["sok"]
    else:
        newest = kinds[-1]
        focus = [newest]
        older = kinds[:-1]
        extra = 1 if night < 8 else (2 if night < 40 else 3)
        for i in range(1, len(older) + 1):
            if len(focus) >= extra:
                break
            pick = older[(night * 3 + i * 5) % len(older)]
            if pick not in focus and len(chain_of(focus + [pick], night, tables)) <= 6:
                focus.append(pick)
        for i, kind in enumerate(focus):
            out = tables["buildings"][kind]["out"][0]
            heavy = kind in ("golems", "rope", "katapulty", "bombox", "golem")
            count = (1 + night // 25) if heavy else (2 + night // 15)
            goals.append((out, count if i == 0 else max(1, count - 1)))
        if night >= ZOMBIES_FROM and night % 5 == 3 and len(goals) < 3:
            goals.append(("brain", 2 + night // 25))
    if night >= 2:
        goals.insert(0, ("Money", 0))  # sized below, once the costs are known

    # Buildings: the goals' workshops, then what their inputs need, then older
    # kinds to fill the places of later nights.
    buildings = []
    market = set()

    def need(good):
        if grower_ok(good, night):
            return
        maker = maker_of(tables, good)
        if maker and maker in buildings:
            return
        if maker and maker in kinds and len(buildings) < 6:
            if maker not in buildings:
                buildings.append(maker)
                for g in tables["buildings"][maker]["in"]:
                    need(g)
            return
        if good == "brain" and night >= ZOMBIES_FROM:
            return
        market.add(good)

    for kind in focus:
        if kind not in buildings:
            buildings.append(kind)
        for g in tables["buildings"][kind]["in"]:
            need(g)
    for g, _ in goals:
        if g not in ("Money",) and not g.startswith("cr"):
            need(g)
    place_count = 1 if night < 4 else min(6, 2 + night // 12)
    for kind in reversed(kinds):
        if len(buildings) >= place_count:
            break
        if kind in buildings:
            continue
        ins = tables["buildings"][kind]["in"]
        if all(grower_ok(g, night) or maker_of(tables, g) in buildings or g in market for g in ins):
            buildings.append(kind)
    lvl["buildings"] = []
    for place, kind in enumerate(buildings):
        # The newest place of some later nights waits to be bought.
        ready = 0 if (night >= 8 and idx % 3 == 2 and place == len(buildings) - 1 and len(buildings) > 1) else 1
        b = {"NumPos": place, "Type": kind, "Ready": ready}
        if night >= 16:
            # An upgrade cap, which is also the shop item the map asks for.
            top = BUILDING_ITEM_LEVELS.get(kind, 3) - 1
            b["maxUpLevel"] = min(top, 1 + (night - 16) // 20)
        lvl["buildings"].append(b)
    lvl["NoWare"] = 0
    lvl["NoMarket"] = 1 if night < MARKET_NIGHT else 0

    # The market: the goods the night's buildings take that nothing else makes,
    # pumpkins from its first night on, and what its tutorial shows.
    if night >= MARKET_NIGHT:
        market.add("tykva")
        for good, first in MARKET_ONLY.items():
            if first <= night and any(good in tables["buildings"][k]["in"] for k in buildings):
                market.add(good)
        if night >= 6 and not grower_ok("kamen", night) and any(
                "kamen" in tables["buildings"][k]["in"] for k in buildings):
            market.add("kamen")
    lvl["market"] = sorted(market)

    # Wells: the oil derrick every night (sky lights come on every night);
    # the mushroom well from night 7, the swamp well from night 9.
    wells = [{"Type": "fuel", "RecoverTime": 6, "UsePrice": 10 + 5 * min(4, night // 15)}]
    if night == 7 or (night > 7 and night % 4 == 3):
        wells.append({"Type": "gribnik", "RecoverTime": 20, "UsePrice": 0, "NumRefills": 3,
                      "NumItems": 3 + night // 15})
    if night == 9 or (night > 9 and night % 5 == 4):
        wells.append({"Type": "boloto", "RecoverTime": 25, "UsePrice": 0, "NumRefills": 3, "EffectNum": 3,
                      "NumItems": 2 + night // 20})
    lvl["wells"] = wells

    # Zombie waves from night 4: splitting zombies of a tougher look each
    # location, more of them and more often; flying zombies from night 21, big
    # ones from night 34.
    waves = []
    if night >= ZOMBIES_FROM:
        variant = 1 + min(5, loc + (idx // 8 if loc else 0))
        first = {"StartFrom": 20 if night == ZOMBIES_FROM else max(25, 50 - night // 2),
                 "StartTo": 25 if night == ZOMBIES_FROM else max(35, 60 - night // 2),
                 "RepeatFrom": max(30, 60 - night // 2), "RepeatTo": max(45, 80 - night // 2),
                 "Dohl%i" % variant: 1 + night // 12}
        waves.append(first)
        if night >= FLYING_FROM:
            second = {"StartFrom": 70, "StartTo": 90, "Let": 1 + (night - FLYING_FROM) // 18,
                      "RepeatFrom": 70, "RepeatTo": 100}
            if night >= BIG_FROM:
                second["Zdorov"] = 1 + (night - BIG_FROM) // 20
            waves.append(second)
    lvl["waves"] = waves

    # Contracts: the two newest whose goods the night can make.
    lvl["contracts"] = []
    if night >= 11:
        offered = [c for c, first in CONTRACTS if first <= night
                   and all(available(lvl, g, tables) for g in tables["contracts"][c]["goods"])][-2:]
        lvl["contracts"] = [(name, 0 if i == 0 else 60) for i, name in enumerate(offered)]
    lvl["transporUpLevel"] = min(2, night // 25)
    lvl["BonusesLevel"] = 0 if night < 16 else (1 if night < 31 else (2 if night < 56 else 3))

    # Money: start money covers the night's outlay; the money goal asks for
    # a rising profit on top.
    outlay = outlay_of(lvl, goals, tables)
    lvl["StartMoney"] = round_up(120 + outlay + 5 * night, 10)
    if goals and goals[0][0] == "Money":
        goals[0] = ("Money", lvl["StartMoney"] + round_to(30 + 5 * night, 10))
    lvl["win"] = {"goals": goals[:4]}
    gold, silver = par_times(night, lvl, tables)
    lvl["win"]["GoldT"], lvl["win"]["SilverT"] = gold, silver
    return lvl


def available(lvl, good, tables, seen=()):
    """Whether the night offers a way to have the good: its growers, buildings,
    market or zombies, with every input of the building that makes it."""
    night = lvl["n"] + 1
    if good in seen:
        return False
    kinds = [c["Type"] for c in lvl["creatures"]]
    if good in kinds and lvl["workers"] > 0:
        return True
    if good in lvl["market"] and night >= MARKET_NIGHT and not lvl["NoMarket"]:
        return True
    if good == "brain" and any(w for w in lvl["waves"] if any(k.startswith("Dohl") or k == "Zdorov"
                                                              for k in w)):
        return True
    for b in lvl["buildings"]:
        info = tables["buildings"][b["Type"]]
        if good in info["out"]:
            if all(available(lvl, g, tables, seen + (good,)) for g in info["in"]):
                return True
    return False


def missing_of(lvl, good, tables, seen=()):
    """The first good of the chain that the night cannot supply (None when all can be had)."""
    if available(lvl, good, tables, seen):
        return None
    for b in lvl["buildings"]:
        info = tables["buildings"][b["Type"]]
        if good in info["out"]:
            for g in info["in"]:
                if g not in seen and g != good:
                    m = missing_of(lvl, g, tables, seen + (good,))
                    if m:
                        return m
    return good


def raw_units(lvl, good, count, tables, acc):
    """Adds to acc the raw units (grown or bought) and building cycles that count units of good take."""
    night = lvl["n"] + 1
    kinds = [c["Type"] for c in lvl["creatures"]]
    if good in kinds:
        acc.setdefault("grown", {}).setdefault(good, 0)
        acc["grown"][good] += count
        return
    for b in lvl["buildings"]:
        info = tables["buildings"][b["Type"]]
        if good in info["out"]:
            acc.setdefault("cycles", {}).setdefault(b["Type"], 0)
            acc["cycles"][b["Type"]] += count
            for g, k in info["in"].items():
                raw_units(lvl, g, k * count, tables, acc)
            return
    if good == "brain" and night >= ZOMBIES_FROM:
        acc["brains"] = acc.get("brains", 0) + count
        return
    acc.setdefault("bought", {}).setdefault(good, 0)
    acc["bought"][good] += count


def workload(lvl, goals, tables):
    acc = {}
    for g, count in goals:
        if g == "Money" or count <= 0:
            continue
        if g.startswith("cr"):
            kind = g[2:].lower()
            acc.setdefault("vampires", {})[kind] = count
            continue
        raw_units(lvl, g, count, tables, acc)
    return acc


def outlay_of(lvl, goals, tables):
    """Money the night's goals take: goods from the market, buildings to buy,
    one more vampire of each kind grown."""
    acc = workload(lvl, goals, tables)
    cost = sum(tables["market_price"].get(g, 1) * k for g, k in acc.get("bought", {}).items())
    cost += sum(tables["buildings"][b["Type"]]["price"] for b in lvl["buildings"] if b["Ready"] != 1)
    for kind in set(acc.get("grown", {})) | set(acc.get("vampires", {})):
        ready = sum(c["Ready"] for c in lvl["creatures"] if c["Type"] == kind)
        want = max(2, acc.get("vampires", {}).get(kind, 0))
        cost += max(0, want - ready) * tables["creatures"][kind]["price"]
    return cost


# A vampire's good comes about every GrowthTime x this, with its walks and the
# goods that spoil before they are clicked (measured in play on the garden).
WALK_FACTOR = 1.6


def vampires_of(lvl):
    """How many growers a player keeps on the night: the workers, as many as
    the first nights' money buys."""
    return max(1, min(lvl["workers"], 3 + (lvl["n"] + 1) // 8))


def income_rate(lvl, tables):
    """Coins a second a player makes by selling what the night's vampires grow
    (each growing the best-paid good it can)."""
    best = 0.0
    for c in lvl["creatures"]:
        info = tables["creatures"][c["Type"]]
        best = max(best, tables["price"][c["Type"]] / (info["growth"] * WALK_FACTOR))
    return best * vampires_of(lvl)


def estimate_time(lvl, tables):
    """Seconds a player needs for the night's goals: growing the raw goods with
    the vampires busy, the workshops' cycles in a chain, market deliveries,
    zombies for brains, and the money goal's earnings from sales (the outlay
    included, less what the goods counted for the goals fetch once sold)."""
    goals = lvl["win"]["goals"]
    acc = workload(lvl, goals, tables)
    vampires = vampires_of(lvl)
    grow = 0.0
    for kind, units in acc.get("grown", {}).items():
        grow += units * tables["creatures"][kind]["growth"] * WALK_FACTOR
    grow /= vampires
    goal_value = sum(tables["price"].get(g, 0) * count for g, count in goals
                     if g != "Money" and not g.startswith("cr"))
    chain = sum(tables["buildings"][k]["time"] * math.ceil(c / 2.0) for k, c in acc.get("cycles", {}).items())
    market = 16.0 * math.ceil(sum(acc.get("bought", {}).values()) / 10.0)
    brains = 0.0
    if acc.get("brains") and lvl["waves"]:
        w = lvl["waves"][0]
        brains = w["StartTo"] + (acc["brains"] - 1) / max(1, dohl_count(w)) * w["RepeatTo"]
    money = 0.0
    for g, count in goals:
        if g == "Money":
            earn = count - lvl["StartMoney"] + outlay_of(lvl, goals, tables) - goal_value
            money = max(0.0, earn) / max(0.05, income_rate(lvl, tables))
    return 30.0 + max(grow + chain * 0.5 + market + money, brains, 40.0)


def dohl_count(wave):
    return sum(v for k, v in wave.items() if k.startswith("Dohl") or k == "Zdorov")


_PAR = None


def measured_times():
    global _PAR
    if _PAR is None:
        _PAR = {}
        if os.path.exists(PAR_TIMES):
            with open(PAR_TIMES, encoding="utf-8") as f:
                _PAR = {int(k): float(v) for k, v in json.load(f).get("times", {}).items()}
    return _PAR


def times_from_measure(t):
    """Gold and silver times for a night the headless player won in t seconds."""
    gold = round_up(t * 1.6, 5)
    gold = min(max(gold, int(math.ceil(1.3 * t))), int(2.0 * t))
    silver = round_up(gold * 1.6, 5)
    silver = min(max(silver, int(math.ceil(1.4 * gold))), 2 * gold)
    return gold, silver


def par_times(night, lvl, tables):
    t = measured_times().get(night)
    if t is None:
        t = estimate_time(lvl, tables)
    return times_from_measure(t)


# --- the files ---------------------------------------------------------------------


def attrs(d):
    return "".join(' %s="%s"' % (k, v) for k, v in d.items())


def level_xml(lvl):
    n = lvl["n"]
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           "<!-- Level %i (made by tools/make_levels.py). WorkersNum is the number of" % (n + 1),
           "     growing vampires the night may hold, less 500. -->",
           '<Level StartMoney="%i" WorkersNum="%i" BonusesLevel="%i"%s>'
           % (lvl["StartMoney"], lvl["workers"] - 500, lvl["BonusesLevel"],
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


def campaign(tables=None):
    tables = tables or load_tables()
    return [design(n, tables) for n in range(LEVEL_COUNT)]


def all_files(levels):
    files = {"Levels.xml": list_xml()}
    for lvl in levels:
        files["Level%i.xml" % (lvl["n"] + 1)] = level_xml(lvl)
    return files


# --- the proof ---------------------------------------------------------------------


def check_campaign(levels, tables):
    """Every reason a player could not win a night, as readable lines (empty: all winnable)."""
    errors = []
    stars = 0.0  # surely earned before the night: a silver grade on every earlier night
    required = {}  # shop item -> highest level the map has asked for so far
    spent = 0
    for lvl in levels:
        n = lvl["n"]
        night = n + 1
        where = "night %i" % night
        kinds = [c["Type"] for c in lvl["creatures"]]
        wells = [w["Type"] for w in lvl["wells"]]

        def fail(text):
            errors.append("%s: %s" % (where, text))

        for g, count in lvl["win"]["goals"]:
            if count <= 0:
                fail("goal %s asks for %i" % (g, count))
                continue
            if g == "Money":
                if lvl["NoWare"]:
                    fail("goal Money %i: no warehouse to sell from" % count)
                elif not kinds or lvl["workers"] <= 0:
                    fail("goal Money %i: no vampire grows anything to sell" % count)
                else:
                    t = estimate_time(lvl, tables)
                    if t > MAX_NIGHT:
                        fail("goal Money %i: takes about %i s, more than a night's %i s" % (count, t, MAX_NIGHT))
                continue
            if g.startswith("cr"):
                kind = g[2:].lower()
                if kind in ("helper", "protector"):
                    if count > 2:
                        fail("goal %s %i: only 2 can be bought" % (g, count))
                elif kind not in kinds:
                    fail("goal %s %i: missing %s vampire" % (g, count, kind))
                elif count > lvl["workers"]:
                    fail("goal %s %i: only %i workers" % (g, count, lvl["workers"]))
                continue
            missing = missing_of(lvl, g, tables)
            if missing:
                fail("goal %s %i: missing %s" % (g, count, missing))
        # Every building's inputs can be had, as can every contract's goods.
        for b in lvl["buildings"]:
            for g in tables["buildings"][b["Type"]]["in"]:
                missing = missing_of(lvl, g, tables)
                if missing:
                    fail("building %s: missing %s" % (b["Type"], missing))
        for name, _ in lvl["contracts"]:
            if name not in tables["contracts"]:
                fail("contract %s is not in Contracts.xml" % name)
                continue
            for g in tables["contracts"][name]["goods"]:
                missing = missing_of(lvl, g, tables)
                if missing:
                    fail("contract %s: missing %s" % (name, missing))
        # Brains come from zombies: enough of them must come before the silver time.
        acc = workload(lvl, lvl["win"]["goals"], tables)
        if acc.get("brains") and "brain" not in lvl["market"]:
            come = 0
            for w in lvl["waves"]:
                t = w.get("StartTo", w.get("StartFrom", 0))
                while t <= lvl["win"]["SilverT"] - 20 and w.get("RepeatFrom", -1) >= 0:
                    come += dohl_count(w)
                    t += w.get("RepeatTo", w["RepeatFrom"])
            if come < acc["brains"]:
                fail("goals need %i brains: only %i zombies come before the silver time"
                     % (acc["brains"], come))
        # Sky lights come on every night: the oil derrick puts them out.
        if "fuel" not in wells:
            fail("sky lights come but there is no fuel derrick")
        if any(w.get("Let") for w in lvl["waves"]) or any(dohl_count(w) for w in lvl["waves"]):
            pass  # the protector and the helper are on every night's buy slots
        # Castle keys: the nights from which a key drops need splitting zombies.
        if n in CASTLE_KEY_LEVELS and not any(any(k.startswith("Dohl") for k in w) for w in lvl["waves"]):
            fail("castle key night without splitting zombies")
        # What the tutorial nights' hints need.
        tut = tutorial_errors(lvl, tables)
        for t in tut:
            fail(t)
        # Workers: the creatures standing at the start fit.
        if sum(c["Ready"] for c in lvl["creatures"]) > lvl["workers"]:
            fail("more vampires stand at the start than the night has workers")
        if lvl["StartMoney"] <= 0:
            fail("no start money")
        # Shop items the map requires before the night can be played.
        asks = []
        for b in lvl["buildings"]:
            if "maxUpLevel" in b:
                item, level = "b_" + b["Type"], b["maxUpLevel"] + 1
                top = BUILDING_ITEM_LEVELS.get(b["Type"], 3)
                if level > top:
                    fail("building %s asks for shop level %i of %i" % (b["Type"], level, top))
                    continue
                prices = tables["buildings"][b["Type"]]["stars"]
                asks.append((item, level, prices))
        for w in wells:
            if w in WELL_ITEM_STARS:
                asks.append(("w_" + w, 1, [WELL_ITEM_STARS[w]]))
        if lvl["BonusesLevel"] > 0:
            asks.append(("bonus%i" % lvl["BonusesLevel"], 1, [BONUS_ITEM_STARS[lvl["BonusesLevel"]]]))
        for item, level, prices in asks:
            have = required.get(item, 0)
            if level > have:
                spent += sum(prices[have:level])
                required[item] = level
                if spent * STAR_MARGIN > stars:
                    fail("shop item %s level %i: %i stars asked by now, only %i surely earned"
                         % (item, level, spent, stars))
        stars += PASS_BONUS[n] * 1.5
    errors += rise_errors(levels, tables)
    return errors


def tutorial_errors(lvl, tables):
    night = lvl["n"] + 1
    errs = []
    ready = {c["Type"]: c["Ready"] for c in lvl["creatures"]}
    wells = [w["Type"] for w in lvl["wells"]]
    goods = [g for g, _ in lvl["win"]["goals"]]
    if night == 1:
        if ready.get("tykva", 0) < 1:
            errs.append("tutorial: no pumpkin vampire at the start")
        if "fuel" not in wells:
            errs.append("tutorial: the sky-light step has no fuel derrick")
        if lvl["StartMoney"] < max(100, tables["creatures"]["tykva"]["price"]):
            errs.append("tutorial: too little money for the buying step")
    if night == 2 and (lvl["NoWare"] or "tykva" not in goods):
        errs.append("tutorial: the warehouse step needs pumpkins in the warehouse")
    if night == 4:
        w = lvl["waves"][0] if lvl["waves"] else {}
        if not any(k.startswith("Dohl") for k in w) or "brain" not in goods:
            errs.append("tutorial: the zombie step needs a splitting zombie first and a brain goal")
    if night == 5 and (lvl["NoMarket"] or "morda" not in [b["Type"] for b in lvl["buildings"]]):
        errs.append("tutorial: the market steps need the market and the mask workshop")
    if night == 7 and ("gribnik" not in wells or sum(ready.values()) < 1):
        errs.append("tutorial: the mushroom-well steps need the well and a vampire at the start")
    if night == 9 and ("boloto" not in wells or sum(ready.values()) < 1 or not lvl["buildings"]
                       or lvl["buildings"][0]["Ready"] != 1):
        errs.append("tutorial: the swamp-well steps need the well, a vampire and a built building")
    if night == 11 and not lvl["contracts"]:
        errs.append("tutorial: the contract steps need contracts")
    if night == 16 and "kamen" not in ready:
        errs.append("tutorial: the stone vampire step needs stone vampires to buy")
    if night == 46 and "chesnok" not in ready:
        errs.append("tutorial: the garlic step needs garlic vampires to buy")
    return errs


def rise_errors(levels, tables):
    """New kinds come in one or two a night, each first where a goal uses it."""
    errs = []
    seen_buildings, seen_goods = set(), set()
    for lvl in levels:
        night = lvl["n"] + 1
        new = [b["Type"] for b in lvl["buildings"] if b["Type"] not in seen_buildings]
        new += [g for g in lvl["market"] if g not in seen_goods]
        if len(set(new)) > 2:
            errs.append("night %i: %i new kinds at once (%s)" % (night, len(set(new)), ", ".join(sorted(set(new)))))
        goods = set(g for g, _ in lvl["win"]["goals"])
        chain = set()
        for g in goods:
            acc = {}
            if g != "Money" and not g.startswith("cr"):
                raw_units(lvl, g, 1, tables, acc)
                chain |= set(acc.get("cycles", {})) | set(acc.get("bought", {}))
        for b in set(b["Type"] for b in lvl["buildings"]) - seen_buildings:
            if b not in chain:
                errs.append("night %i: building %s comes in but no goal uses it" % (night, b))
        seen_buildings |= set(b["Type"] for b in lvl["buildings"])
        seen_goods |= set(lvl["market"])
    return errs


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) != 1:
        print(__doc__)
        return 2
    folder = args[0]
    tables = load_tables(os.path.join(os.path.dirname(os.path.abspath(folder)), "Logic"))
    levels = campaign(tables)
    stale = []
    for name, text in all_files(levels).items():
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
    status = 0
    if stale:
        print("level files differ from tools/make_levels.py: " + ", ".join(stale))
        status = 1
    errors = check_campaign(levels, tables)
    for e in errors:
        print(e)
    if errors:
        status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
