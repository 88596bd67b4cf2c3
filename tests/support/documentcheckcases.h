// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTest>

// The document check's rules, one row each: a small UTF-8 document and the
// findings it gives, one "place: severity: message" line each, in order.
// Fills the data columns "document" and "findings".
inline void DocumentCheckCases()
{
    // Declares the two data columns that each row fills; the test function must fetch "document"
    // as QByteArray and "findings" as QStringList, since QFETCH fails on any other type.
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("findings");

    // Passes the raw literal on as bytes unchanged, so accented keys such as "Őrtorony" reach the
    // test as the UTF-8 bytes written here.
    const auto row = [](const char *name, const char *document, const QStringList &findings) {
        QTest::newRow(name) << QByteArray(document) << findings;
    };
    // Decodes each expected finding explicitly from UTF-8, so accented captions compare equal as
    // text.
    const auto lines = [](std::initializer_list<const char *> texts) {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    };

    // Expects no findings: a decimal and a hexadecimal colour, a seed of 99999.4, empty objects
    // and a radius of exactly -9999 all pass, so the range bounds seen in later rows are
    // inclusive.
    row("missing fields read their defaults",
        R"({"color_sand" : 4293118087, "color_rock" : 0xFF7A746C, "random_seed" : 99999.4,
            "buildings" : {"Őrtorony" : {"position" : [{}]}},
            "teleports" : [{}], "terrain_modifiers" : [{"radius" : -9999}], "menubackgrounds" : [{"angleH" : -3.14}],
            "vehicle" : {"V" : {"wheels" : {"position" : [{"x" : 9999}]}}}, "hats" : ["Cilinder"]})",
        {});
    // A type mismatch gives one error line whose place starts with the section's caption; when the
    // section itself is wrong, the place ends with its key.
    row("section of the wrong type", R"({"buildings" : []})",
        lines({"Épületek › buildings: hiba: objektum helyett tömb"}));
    row("list section of the wrong type", R"({"teleports" : {}})",
        lines({"Teleportok › teleports: hiba: tömb helyett objektum"}));
    row("keyed item of the wrong type", R"({"buildings" : {"Torony" : "magas"}})",
        lines({"Épületek › Torony: hiba: objektum helyett szöveg"}));
    // Listed items are counted from 1 in a place ("2. elem"), while position and word indexes in
    // later rows count from 0 ("[1]").
    row("listed item of the wrong type", R"({"menubackgrounds" : [{"name" : "Tópart"}, 5]})",
        lines({"Kamerák › 2. elem: hiba: objektum helyett szám"}));
    // A null counts as a kind of its own, not as a missing value.
    row("hat of the wrong type", R"({"hats" : ["Cilinder", null]})",
        lines({"Fejfedők › 2. elem: hiba: szöveg helyett null"}));
    row("text of the wrong type", R"({"buildings" : {"Őrtorony" : {"zone" : 3, "position" : [{}]}}})",
        lines({"Épületek › Őrtorony › zone: hiba: szöveg helyett szám"}));
    // A teleport whose name is not text is placed under the section's default caption, "Teleport".
    row("name of the wrong type, default caption", R"({"teleports" : [{"name" : true}]})",
        lines({"Teleportok › Teleport › name: hiba: szöveg helyett logikai érték"}));
    row("number of the wrong type", R"({"spawn_height" : "12"})",
        lines({"Épületek › spawn_height: hiba: szám helyett szöveg"}));
    // A hexadecimal literal is accepted as a colour in the first row but reported where a plain
    // number is read.
    row("hexadecimal value where a number is read",
        R"({"terrain_modifiers" : [{"name" : "Kráter", "radius" : 0x00000010}]})",
        lines({"Talajmódosítók › Kráter › radius: hiba: szám helyett hexadecimális szám"}));
    row("check box of the wrong type", R"({"vehicle" : {"V" : {"effect" : 1, "wheels" : {"position" : [{}]}}}})",
        lines({"Járművek › V › effect: hiba: logikai érték helyett szám"}));
    // Fog fields are placed by a dotted path, "fog.color_sunny", not by an item caption.
    row("colour of the wrong type", R"({"fog" : {"color_sunny" : "kék"}})",
        lines({"Köd › fog.color_sunny: hiba: szín helyett szöveg"}));
    row("word list of the wrong type", R"({"buildings" : {"B" : {"special" : "shop", "position" : [{}]}}})",
        lines({"Épületek › B › special: hiba: tömb helyett szöveg"}));
    row("word of the wrong type", R"({"buildings" : {"B" : {"special" : ["shop", 2], "position" : [{}]}}})",
        lines({"Épületek › B › special[1]: hiba: szöveg helyett szám"}));
    row("missing position list", R"({"buildings" : {"B" : {}}})",
        lines({"Épületek › B › position: hiba: nincs egyetlen pozíció sem"}));
    // W has no wheels at all and still gets the same finding as V's empty list, so missing wheels
    // count as an empty position list.
    row("empty position list of wheels, also where the wheels are missing",
        R"({"vehicle" : {"V" : {"wheels" : {"position" : []}}, "W" : {}}})",
        lines({"Járművek › V › Kerekek › position: hiba: nincs egyetlen pozíció sem",
               "Járművek › W › Kerekek › position: hiba: nincs egyetlen pozíció sem"}));
    row("position list of the wrong type", R"({"buildings" : {"B" : {"position" : {}}}})",
        lines({"Épületek › B › position: hiba: tömb helyett objektum"}));
    row("position entry of the wrong type", R"({"buildings" : {"B" : {"position" : [{}, 7]}}})",
        lines({"Épületek › B › position[1]: hiba: objektum helyett szám"}));
    row("coordinate of a later entry", R"({"buildings" : {"B" : {"position" : [{}, {"x" : "1"}]}}})",
        lines({"Épületek › B › position[1].x: hiba: szám helyett szöveg"}));
    row("either end of a teleport", R"({"teleports" : [{"name" : "T", "to" : {"z" : [1]}}]})",
        lines({"Teleportok › T › to.z: hiba: szám helyett tömb"}));
    // A container of the wrong type gives one finding, not one per field; vehicles come before fog
    // although fog is written first.
    row("container of the wrong type, once for all its fields",
        R"({"fog" : 1, "vehicle" : {"V" : {"scale" : [], "wheels" : {"position" : [{}]}}}})",
        lines({"Járművek › V › scale: hiba: objektum helyett tömb", "Köd › fog: hiba: objektum helyett szám"}));
    row("vehicle part of the wrong type", R"({"vehicle" : {"V" : {"wheels" : [], "suspension" : 0}}})",
        lines({"Járművek › V › Kerekek: hiba: objektum helyett tömb",
               "Járművek › V › Felfüggesztés: hiba: objektum helyett szám"}));
    // Out-of-range numbers warn with the editor's range: 18000 is above 9999 and -9999.5 below
    // -9999.
    row("number beyond its box",
        R"({"vehicle" : {"V" : {"wheels" : {"position" : [{}]}, "suspension" : {"strength" : 18000}}},
            "spawn_radius" : -9999.5})",
        lines({"Járművek › V › Felfüggesztés › strength: figyelmeztetés: 18000 a szerkesztő tartományán kívül esik "
               "(-9999 … 9999)",
               "Épületek › spawn_radius: figyelmeztetés: -9999.5 a szerkesztő tartományán kívül esik (-9999 … 9999)"}));
    // The angle range prints pi with 15 significant digits.
    row("angle beyond its box", R"({"menubackgrounds" : [{"name" : "Tópart", "angleV" : 4}]})",
        lines({"Kamerák › Tópart › angleV: figyelmeztetés: 4 a szerkesztő tartományán kívül esik "
               "(-3.14159265358979 … 3.14159265358979)"}));
    // Unlike 99999.4 in the first row, 99999.5 rounds to 100000, beyond 99999, so it warns.
    row("seed beyond its box once rounded", R"({"random_seed" : 99999.5})",
        lines({"Térkép › random_seed: figyelmeztetés: 99999.5 a szerkesztő tartományán kívül esik (-99999 … 99999)"}));
    // Both duplicate keys are kept: one warning for the repeated name and one for identical
    // positions at distance 0.
    row("two buildings added on one spot",
        R"({"buildings" : {"noname" : {"position" : [{"x" : 10, "y" : 0, "z" : 5}]},
                           "noname" : {"position" : [{"x" : 10, "y" : 0, "z" : 5}]}}})",
        lines({"Épületek › noname: figyelmeztetés: ugyanilyen nevű elem már van ebben a szakaszban",
               "Épületek › noname › position[0]: figyelmeztetés: 1 egységen belül esik ettől: Épületek › noname › "
               "position[0]"}));
    // Names clash regardless of letter case (Malom, MALOM); unnamed teleports do not clash with
    // each other, and the camera K does not clash with the teleport K, being in another section.
    row("names repeated within a section, keys in any letter case",
        R"({"buildings" : {"Malom" : {"position" : [{"x" : 1}]}, "MALOM" : {"position" : [{"x" : 9}]}},
            "teleports" : [{"name" : "K"}, {}, {}, {"name" : "K"}], "hats" : ["sapka", "sapka"],
            "menubackgrounds" : [{"name" : "K", "x" : 50}]})",
        lines({"Fejfedők › sapka: figyelmeztetés: ugyanilyen nevű elem már van ebben a szakaszban",
               "Épületek › MALOM: figyelmeztetés: ugyanilyen nevű elem már van ebben a szakaszban",
               "Teleportok › K: figyelmeztetés: ugyanilyen nevű elem már van ebben a szakaszban"}));
    // From (0,0) to (0.6,0.8) is exactly 1, which warns; A to C is about 0.707 and warns, A to B
    // is 1.1 and does not; D shares the teleport's point but is of another kind. Only the later
    // item is reported, naming the earlier.
    row("points within a unit, of one item and of two, only of one kind",
        R"({"teleports" : [{"name" : "T", "from" : {"x" : 0, "z" : 0}, "to" : {"x" : 0.6, "z" : 0.8}}],
            "terrain_modifiers" : [{"name" : "A", "x" : 100, "z" : 100}, {"name" : "B", "x" : 101.1, "z" : 100},
                                   {"name" : "C", "x" : 100.5, "z" : 99.5}, {"name" : "D", "x" : 0, "z" : 0}]})",
        lines({"Teleportok › T › to: figyelmeztetés: 1 egységen belül esik ettől: Teleportok › T › from",
               "Talajmódosítók › C: figyelmeztetés: 1 egységen belül esik ettől: Talajmódosítók › A"}));
    // 1024 and -1024 lie inside the square; 1024.5 and a camera at z -2000 lie outside.
    row("points outside the world square",
        R"({"buildings" : {"B" : {"position" : [{"x" : 1024, "z" : -1024}, {"x" : 1024.5}]}},
            "menubackgrounds" : [{"name" : "K", "z" : -2000}]})",
        lines({"Kamerák › K: figyelmeztetés: a pont a világ négyzetén kívül esik (-1024 … 1024)",
               "Épületek › B › position[1]: figyelmeztetés: a pont a világ négyzetén kívül esik (-1024 … 1024)"}));
    // Section keys match in any letter case and appear lowercased in places; findings follow the
    // sections' fixed order, not the document's order.
    row("keys in any letter case, findings in the tree's order", R"({"Buildings" : [], "ModName" : 1, "HATS" : {}})",
        lines({"Játék › modname: hiba: szöveg helyett szám", "Fejfedők › hats: hiba: tömb helyett objektum",
               "Épületek › buildings: hiba: objektum helyett tömb"}));
}
