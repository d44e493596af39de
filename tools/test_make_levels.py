#!/usr/bin/env python3
"""The campaign checker of make_levels.py: it passes the campaign it writes and
names the night, the goal and the missing good of a broken one."""
import copy
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_levels as ml  # noqa: E402


class CampaignCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tables = ml.load_tables()
        cls.levels = ml.campaign(cls.tables)

    def broken(self, night, change):
        levels = copy.deepcopy(self.levels)
        change(levels[night - 1])
        return ml.check_campaign(levels, self.tables)

    def test_the_written_campaign_is_winnable(self):
        self.assertEqual(ml.check_campaign(self.levels, self.tables), [])

    def test_a_missing_good_is_named_with_its_night_and_goal(self):
        def no_stone(lvl):
            lvl["market"] = [g for g in lvl["market"] if g != "kamen"]
        errors = self.broken(6, no_stone)  # bombs, the stone for them from the market
        self.assertIn("night 6: goal bomby 2: missing kamen", errors)

        def no_spiders(lvl):
            lvl["market"].remove("spider")
        errors = self.broken(41, no_spiders)  # rope takes web, web takes spiders
        self.assertIn("night 41: goal rope 2: missing spider", errors)

        def no_workshop(lvl):
            lvl["buildings"] = [b for b in lvl["buildings"] if b["Type"] != "morda"]
        self.assertIn("night 2: goal morda 2: missing morda", self.broken(2, no_workshop))

    def test_threats_keys_tutorials_and_stars_are_proven(self):
        cases = [
            (3, lambda l: l["wells"].clear(), "night 3: sky lights come but there is no fuel derrick"),
            (6, lambda l: l["waves"].clear(), "night 6: castle key night without splitting zombies"),
            (1, lambda l: l["wells"].clear(), "night 1: tutorial: the sky-light step has no fuel derrick"),
            (4, lambda l: l["win"]["goals"].pop(1),
             "night 4: tutorial: the zombie step needs a splitting zombie first and a brain goal"),
            (3, lambda l: l.update(BonusesLevel=3),
             "night 3: shop item bonus3 level 1: 2050 stars asked by now, only 75 surely earned"),
            (20, lambda l: l["buildings"][0].update(maxUpLevel=3),
             "night 20: building katapulty asks for shop level 4 of 2"),
            (4, lambda l: l["waves"].clear(), "night 4: goal brain 2: missing brain"),
        ]
        for night, change, expected in cases:
            with self.subTest(expected=expected):
                self.assertIn(expected, self.broken(night, change))

    def test_a_money_goal_beyond_what_the_night_can_earn_fails(self):
        def greedy(lvl):
            lvl["win"]["goals"][0] = ("Money", 100000)
        errors = self.broken(10, greedy)
        self.assertTrue(any(e.startswith("night 10: goal Money 100000: takes about") for e in errors), errors)

    def test_par_times_follow_the_measured_time_within_their_bounds(self):
        for t in (20.0, 93.4, 120.0, 400.0):
            gold, silver = ml.times_from_measure(t)
            self.assertTrue(1.3 * t <= gold <= 2.0 * t, (t, gold))
            self.assertTrue(1.4 * gold <= silver <= 2.0 * gold, (gold, silver))
        self.assertEqual(ml.times_from_measure(93.4), (150, 240))

        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "par_times.json")
            with open(path, "w") as f:
                json.dump({"times": {"2": 100.0}}, f)
            saved = (ml.PAR_TIMES, ml._PAR)
            ml.PAR_TIMES, ml._PAR = path, None
            try:
                two, three = ml.design(1, self.tables), ml.design(2, self.tables)
            finally:
                ml.PAR_TIMES, ml._PAR = saved
        self.assertEqual((two["win"]["GoldT"], two["win"]["SilverT"]), (160, 260))

        # Quick measured nights change the times only: the campaign stays proven.
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "par_times.json")
            with open(path, "w") as f:
                json.dump({"times": {str(n): 75.0 for n in range(1, 76)}}, f)
            saved = (ml.PAR_TIMES, ml._PAR)
            ml.PAR_TIMES, ml._PAR = path, None
            try:
                quick = ml.campaign(self.tables)
            finally:
                ml.PAR_TIMES, ml._PAR = saved
        self.assertTrue(all(lvl["win"]["GoldT"] == 120 and lvl["win"]["SilverT"] == 195 for lvl in quick))
        self.assertEqual(ml.check_campaign(quick, self.tables), [])
        estimated = ml.times_from_measure(ml.estimate_time(three, self.tables))
        self.assertEqual((three["win"]["GoldT"], three["win"]["SilverT"]), estimated)


if __name__ == "__main__":
    unittest.main()
