#!/usr/bin/env python3
"""Writes this set's art.json: the hint box and its pointer, the field's hint
arrow, the recipe card of every building kind and level (what one batch takes
and makes, from Data/Logic/Buildings.xml and the goods' names: one of a good
as DataLoc/Texts/Goods.xml names it, more as DataLoc/Texts/Level.xml does,
the names the market shows) and the transport's hint. Run it, then
tools/make_art.py tools/art/hints."""
import json
import os
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..", "..")
WORDS = ["morda", "bomby", "gaz", "katapulty", "sok", "bombox", "tkamen", "golem", "golems", "rope", "web"]
LEVELS = 3


def quad(rect, tex, y=0):
    return {"rect": rect, "y": y, "texture": tex}


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace('"', "&quot;")


def main():
    def good_names(path):
        found = {}
        for section in ET.parse(os.path.join(ROOT, path)).getroot().iter("Section"):
            if section.get("Name") == "k_market_menu":
                for t in section.iter("Text"):
                    found[t.get("Key")[2:]] = t.get("Value")
        return found

    names = good_names("GameData/DataLoc/Texts/Goods.xml")
    plurals = good_names("GameData/DataLoc/Texts/Level.xml")
    buildings = {b.tag: b for b in ET.parse(os.path.join(ROOT, "GameData/Data/Logic/Buildings.xml")).getroot()}

    def goods(element):
        if element is None:
            return ""
        return ", ".join("%s %s" % (n, names.get(w, w) if n == "1" else plurals.get(w, names.get(w, w)))
                         for w, n in element.attrib.items())

    textures = [
        {"name": "hints_back", "svg": "back.svg", "width": 320, "height": 200},
        {"name": "hints_button", "svg": "button.svg", "width": 128, "height": 40, "vars": {"FILL": "#5a2d6a"}},
        {"name": "hints_button_over", "svg": "button.svg", "width": 128, "height": 40, "vars": {"FILL": "#7e3f94"}},
        {"name": "hints_button_down", "svg": "button.svg", "width": 128, "height": 40, "vars": {"FILL": "#3c1c48"}},
        {"name": "hints_close", "svg": "close.svg", "width": 32, "height": 32, "vars": {"FILL": "#7a2a2a"}},
        {"name": "hints_close_over", "svg": "close.svg", "width": 32, "height": 32, "vars": {"FILL": "#a83a3a"}},
        {"name": "hints_pointer", "svg": "pointer.svg", "width": 64, "height": 128},
        {"name": "hints_arrow", "svg": "arrow.svg", "width": 64, "height": 128},
        {"name": "hints_transport", "svg": "card.svg", "width": 200, "height": 100,
         "vars": {"TITLE": "Transport", "IN": "Takes goods to sell", "OUT": "and brings the coins"}},
    ]
    cards = []
    for word in WORDS:
        b = buildings.get(word)
        title = names.get(word, word)
        for level in range(1, LEVELS + 1):
            tex = "hints_recipe_%s%d" % (word, level)
            textures.append({"name": tex, "svg": "card.svg", "width": 200, "height": 100, "vars": {
                "TITLE": esc("%s (level %d)" % (title, level)),
                "IN": esc("Takes " + goods(b.find("In") if b is not None else None)),
                "OUT": esc("Makes " + goods(b.find("Out") if b is not None else None))}})
            cards.append({"name": "dom_%s%d_hint" % (word, level), "quads": [quad([-100, -50, 100, 50], tex, 40)]})

    art = {
        "textures": textures,
        "models": [
            {"out": "GameData/Data/Models/dhw_tutor_hint_01.QELM",
             "comment": "The hint box (its plate, buttons and the pointer aimed at what a hint talks about) "
                        "and the field's hint arrow.",
             "objects": [
                 {"name": "hint_back", "quads": [quad([-160, -100, 160, 100], "hints_back")]},
                 {"name": "hint_button", "quads": [quad([-50, -16, 50, 16], "hints_button", 1)]},
                 {"name": "hint_button_over", "quads": [quad([-50, -16, 50, 16], "hints_button_over", 1)]},
                 {"name": "hint_button_down", "quads": [quad([-50, -16, 50, 16], "hints_button_down", 1)]},
                 {"name": "hint_close", "quads": [quad([-12, -12, 12, 12], "hints_close", 1)]},
                 {"name": "hint_close_over", "quads": [quad([-12, -12, 12, 12], "hints_close_over", 1)]},
                 {"name": "hint_pointer", "quads": [quad([-20, 0, 20, 80], "hints_pointer", 30)]},
                 {"name": "pole_arrow", "quads": [quad([-25, -50, 25, 50], "hints_arrow", 30)]},
             ]},
            {"out": "GameData/Data/Models/dhw_tutor_hint_01.QELT", "pick": True,
             "comment": "The hit areas of the hint box's buttons.",
             "objects": [
                 {"name": "hint_button_T", "quads": [{"rect": [-50, -16, 50, 16]}]},
                 {"name": "hint_close_T", "quads": [{"rect": [-12, -12, 12, 12]}]},
             ]},
            {"out": "GameData/Data/Models/dhw_recipes_01.QELM",
             "comment": "The recipe cards shown over a building the cursor rests on, per kind and level.",
             "objects": cards},
            {"out": "GameData/Data/Models/dhw_pole_dom_01.QELM",
             "comment": "The transport's hint card.",
             "objects": [{"name": "pole_dom_transport1_hint",
                          "quads": [quad([-100, -50, 100, 50], "hints_transport", 40)]}]},
            {"out": "GameData/Data/Models/dhw_pole_dom_01.QELT", "pick": True,
             "comment": "The transport's hint area and where its card shows.",
             "objects": [
                 {"name": "pole_dom_transport_01_T", "quads": [{"rect": [-446, -352, -390, -306]}]},
                 {"name": "dom_transport1_hint_T", "quads": [{"rect": [-322, -252, -318, -248]}]},
             ]},
        ]}
    with open(os.path.join(HERE, "art.json"), "w") as f:
        json.dump(art, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
