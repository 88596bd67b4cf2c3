// SPDX-License-Identifier: GPL-3.0-or-later
#include "benchdocument.h"

#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/mapseed.h"

#include <array>
#include <cstdint>

namespace {

// splitmix64: unlike the standard distributions, its numbers are the same
// with every standard library.
class TBenchRandom
{
public:
    // Each call advances m_state by a fixed step and mixes the new state with shifts, xors and
    // multiplications in wrapping 64-bit unsigned arithmetic, so the sequence depends only on the
    // starting state. Every value in a document comes from this sequence in call order. Adding,
    // removing or reordering any draw anywhere shifts every later value and changes the generated
    // document.
    std::uint64_t Next()
    {
        m_state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = m_state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Gives a value in low..high inclusive by taking Next() modulo the width. For example,
    // Between(1, 4) is 1 plus Next() % 4, so 1, 2, 3 or 4. It needs low <= high, and the width is
    // computed in int.
    int Between(int low, int high)
    {
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }

    // Nine decimals as a hand-placed map coordinate has them, e.g. -512.123456789.
    double Coordinate(int range)
    {
        // The whole part lies in -range..range, and the fraction (0 to 0.999999999) takes its
        // sign. Whole -3 with fraction 0.25 gives -3.25, not -2.75. A whole part of 0 only yields
        // values from 0 up, so values strictly between -1 and 0 never occur.
        const double whole = Between(-range, range);
        const double fraction = static_cast<double>(Next() % 1'000'000'000) / 1e9;
        return whole < 0 ? whole - fraction : whole + fraction;
    }

    // Two decimals, as sizes and ranges are typed in.
    double Amount(int low, int high) { return Between(low * 100, high * 100) / 100.0; }

    // This is the low 32 bits of the next value with the top byte forced to 0xFF, so every color
    // drawn here has its highest byte set.
    std::uint32_t Color() { return static_cast<std::uint32_t>(Next()) | 0xFF000000u; }

    // Indexes the array with Next() modulo N, so the result is one of its N items, as a reference
    // into the array.
    template<class T, std::size_t N>
    const T &Pick(const std::array<T, N> &items)
    {
        return items[Next() % N];
    }

private:
    // A fixed start means each TBenchRandom begins the same sequence. Both Make functions create
    // their own, so each builds the same document on every run.
    std::uint64_t m_state = 20240601;
};

// The accented words put non-ASCII characters into generated names and strings alongside ASCII
// ones.
constexpr std::array<const char *, 14> Adjectives = {"Öreg",   "Új",     "Kis",     "Nagy", "Felső", "Alsó",  "Déli",
                                                     "Északi", "Keleti", "Nyugati", "Régi", "Zöld",  "Fehér", "Vörös"};
constexpr std::array<const char *, 16> Nouns = {
    "malom",        "kőfaragóműhely", "híd",     "vár",      "tűzoltóság", "kút",     "szélmalom", "fűrésztelep",
    "kovácsműhely", "pékség",         "templom", "őrtorony", "csűr",       "istálló", "víztorony", "üvegház"};
constexpr std::array<const char *, 6> Zones = {"belváros", "külváros", "erdő", "mező", "part", "hegyvidék"};
constexpr std::array<const char *, 8> Specials = {"lámpa",  "zászló", "kémény", "füst",
                                                  "harang", "ajtó",   "ablak",  "kerítés"};
constexpr std::array<const char *, 6> Modifiers = {"flatten", "raise", "lower", "smooth", "noise", "paint"};

// Appends a new object, with the array as its parent, and fills x, y and z. The whole part of y
// stays within ±64, against ±2048 for x and z.
void AddPoint(TJSONArray *array, TBenchRandom &random)
{
    auto *point = array->Items.Add(std::make_unique<TJSONObject>(array));
    SetNum(point, "x", random.Coordinate(2048));
    SetNum(point, "y", random.Coordinate(64));
    SetNum(point, "z", random.Coordinate(2048));
}

// Like AddPoint, but the point is the object under name in owner. It takes the same three draws in
// the same order.
void SetPoint(TJSONObject *owner, std::string_view name, TBenchRandom &random)
{
    TJSONObject *point = GetObj(owner, name, true);
    SetNum(point, "x", random.Coordinate(2048));
    SetNum(point, "y", random.Coordinate(64));
    SetNum(point, "z", random.Coordinate(2048));
}

// Adds one member of the buildings object, keyed by its name. The index keeps keys distinct even
// when the adjective and noun repeat, e.g. "Kis híd 7" and "Kis híd 12".
void AddBuilding(TJSONObject *buildings, int index, TBenchRandom &random)
{
    // Separate statements: the compiler may evaluate operands in any order.
    const std::string adjective = random.Pick(Adjectives);
    const std::string noun = random.Pick(Nouns);
    const std::string name = adjective + " " + noun + " " + std::to_string(index);
    TJSONObject *building = GetObj(buildings, name, true);
    SetStr(building, "zone", random.Pick(Zones));
    SetNum(building, "scalex", random.Amount(1, 4));
    SetNum(building, "scaley", random.Amount(1, 4));
    SetColor(building, "color", random.Color());
    TJSONArray *position = GetArr(building, "position", true);
    // Each building gets 120 to 240 points, with the count drawn once when the loop starts; each
    // point then takes three coordinate draws.
    for (int i = random.Between(120, 240); i > 0; --i)
        AddPoint(position, random);
    // This builds one to five words, each followed by a space, so the text ends in a space and may
    // name a word twice, e.g. "füst ajtó füst ".
    std::string specials;
    for (int i = random.Between(1, 5); i > 0; --i)
        specials += std::string(random.Pick(Specials)) + " ";
    SetStrList(building, "special", specials);
}

// Teleports are array items, so their names need not be distinct; the name still carries the index
// plus one more draw from Nouns.
void AddTeleport(TJSONArray *teleports, int index, TBenchRandom &random)
{
    auto *teleport = teleports->Items.Add(std::make_unique<TJSONObject>(teleports));
    SetStr(teleport, "name", "Kapu " + std::to_string(index) + " – " + random.Pick(Nouns));
    SetNum(teleport, "radius", random.Amount(2, 30));
    SetNum(teleport, "visible_range", random.Amount(50, 900));
    // Between(0, 3) is nonzero in three cases of four, so about three teleports in four are
    // enabled.
    SetBool(teleport, "enabled", random.Between(0, 3) != 0);
    SetPoint(teleport, "from", random);
    SetPoint(teleport, "to", random);
}

// Unlike the other Add functions it takes no index, because nothing it writes is numbered.
void AddTerrainModifier(TJSONArray *modifiers, TBenchRandom &random)
{
    auto *modifier = modifiers->Items.Add(std::make_unique<TJSONObject>(modifiers));
    SetStr(modifier, "type", random.Pick(Modifiers));
    SetNum(modifier, "x", random.Coordinate(2048));
    SetNum(modifier, "z", random.Coordinate(2048));
    SetNum(modifier, "radius", random.Amount(5, 200));
    SetNum(modifier, "height", random.Coordinate(40));
    // The falloff is 1 to 1000 times 1e-7, so it lies between 1e-7 and 1e-4; for example, a draw
    // of 37 gives 3.7e-6.
    SetNum(modifier, "falloff", random.Between(1, 1000) * 1e-7);
    SetColor(modifier, "color", random.Color());
}

// Vehicles are keyed by "Jármű N", so the index alone keeps keys distinct; the model path repeats
// it.
void AddVehicle(TJSONObject *vehicles, int index, TBenchRandom &random)
{
    TJSONObject *vehicle = GetObj(vehicles, "Jármű " + std::to_string(index), true);
    SetStr(vehicle, "model", "models/vehicles/szekér_" + std::to_string(index) + ".mdl");
    SetNum(vehicle, "mass", random.Amount(300, 9000));
    SetColor(vehicle, "color", random.Color());
    TJSONObject *suspension = GetObj(vehicle, "suspension", true);
    // Coordinate can go below zero, so stiffness and damping range over roughly ±90000 and ±5000.
    SetNum(suspension, "stiffness", random.Coordinate(90000));
    SetNum(suspension, "damping", random.Coordinate(5000));
    SetNum(suspension, "travel", random.Amount(0, 1));
    TJSONArray *wheels = GetArr(vehicle, "wheels", true);
    // There are two to eight wheels. The counter falls to 1, so the last two wheels written (i
    // being 2 and 1) steer, and with two wheels both do.
    for (int i = random.Between(2, 8); i > 0; --i) {
        auto *wheel = wheels->Items.Add(std::make_unique<TJSONObject>(wheels));
        SetNum(wheel, "x", random.Coordinate(3));
        SetNum(wheel, "y", random.Coordinate(1));
        SetNum(wheel, "z", random.Coordinate(5));
        SetNum(wheel, "radius", random.Amount(0, 2));
        SetBool(wheel, "steering", i <= 2);
        SetBool(wheel, "driven", random.Between(0, 1) == 1);
    }
}

void AddMenuBackground(TJSONArray *backgrounds, int index, TBenchRandom &random)
{
    auto *background = backgrounds->Items.Add(std::make_unique<TJSONObject>(backgrounds));
    SetStr(background, "name", "Háttér " + std::to_string(index));
    SetPoint(background, "camera", random);
    SetNum(background, "angle_x", random.Coordinate(90));
    SetNum(background, "angle_y", random.Coordinate(180));
    SetNum(background, "angle_z", random.Coordinate(10));
    // This is appended directly as a null value, so every background ends with a null script
    // member.
    background->Append("script", std::make_unique<TJSONNull>(background));
}

// Within the world square, as a modder places things on the map.
constexpr int MapRange = 1000;

// Writes x, y and z into an existing object, so it serves new array items, named sub-objects, and
// the modifier and camera objects themselves. The whole parts of x and z stay within ±MapRange,
// and y is a two-decimal height from -20 to 60.
void AddMapPoint(TJSONObject *point, TBenchRandom &random)
{
    SetNum(point, "x", random.Coordinate(MapRange));
    SetNum(point, "y", random.Amount(-20, 60));
    SetNum(point, "z", random.Coordinate(MapRange));
}

// Keyed like AddBuilding, but with exactly five positions, two-decimal scales from 1 to 2, no
// color and a single special word.
void AddMapBuilding(TJSONObject *buildings, int index, TBenchRandom &random)
{
    const std::string adjective = random.Pick(Adjectives);
    const std::string noun = random.Pick(Nouns);
    TJSONObject *building = GetObj(buildings, adjective + " " + noun + " " + std::to_string(index), true);
    SetStr(building, "zone", random.Pick(Zones));
    SetNum(building, "scalex", random.Amount(1, 2));
    SetNum(building, "scaley", random.Amount(1, 2));
    TJSONArray *positions = GetArr(building, "position", true);
    for (int i = 0; i < 5; ++i)
        AddMapPoint(positions->Items.Add(std::make_unique<TJSONObject>(positions)), random);
    SetStrList(building, "special", random.Pick(Specials));
}

void AddMapTeleport(TJSONArray *teleports, int index, TBenchRandom &random)
{
    auto *teleport = teleports->Items.Add(std::make_unique<TJSONObject>(teleports));
    SetStr(teleport, "name", "Kapu " + std::to_string(index));
    SetNum(teleport, "radius", random.Amount(5, 15));
    SetNum(teleport, "visible_range", random.Amount(50, 150));
    AddMapPoint(GetObj(teleport, "from", true), random);
    AddMapPoint(GetObj(teleport, "to", true), random);
}

// The map point goes straight into the modifier object, which then holds name, radius, x, y and z
// as siblings. The name joins a modifier type with the index, e.g. "smooth 12".
void AddMapModifier(TJSONArray *modifiers, int index, TBenchRandom &random)
{
    auto *modifier = modifiers->Items.Add(std::make_unique<TJSONObject>(modifiers));
    SetStr(modifier, "name", std::string(random.Pick(Modifiers)) + " " + std::to_string(index));
    SetNum(modifier, "radius", random.Amount(20, 150));
    AddMapPoint(modifier, random);
}

// A camera holds its position and two angles at its own level. The whole part of angleH stays
// within ±3, and angleV is a two-decimal value from -1.00 to 0.00.
void AddMapCamera(TJSONArray *cameras, int index, TBenchRandom &random)
{
    auto *camera = cameras->Items.Add(std::make_unique<TJSONObject>(cameras));
    SetStr(camera, "name", "Kilátás " + std::to_string(index));
    AddMapPoint(camera, random);
    SetNum(camera, "angleH", random.Coordinate(3));
    SetNum(camera, "angleV", random.Amount(-1, 0));
}

} // namespace

// Writes the root's fixed members first, then six sections in a fixed order, all drawing from one
// TBenchRandom, so the document depends only on targetBytes.
std::unique_ptr<TJSONObject> MakeBenchDocument(std::size_t targetBytes)
{
    TBenchRandom random;
    auto document = std::make_unique<TJSONObject>(nullptr);
    TJSONObject *root = document.get();
    SetStr(root, "modname", "Nagyvárosi bővítés");
    SetStr(root, "author", "Kovács Ödön");
    // The description holds a pair of escaped quotes and a backslash, which a writer has to
    // escape.
    SetStr(root, "description", "Új épületek, kapuk és járművek a \"déli\" völgyben\\szigeten / 2. kiadás");
    SetNum(root, "version", 3.25);
    SetNum(root, "random_seed", 1234567);
    // These colors are literal 32-bit values with differing top bytes, unlike Color(), whose top
    // byte is always 0xFF.
    SetColor(root, "sky_color", 0xFF87CEEB);
    SetColor(root, "water_color", 0xC0206090);
    SetColor(root, "fog_color", 0x80B0B0B0);
    SetColor(root, "grass_color", 0xFF3A7D22);

    // The counts grow with the target size; the shares follow a typical mod.
    const double scale = static_cast<double>(targetBytes) / 10'000'000.0;
    // Scales a section's size at 10,000,000 bytes to targetBytes, truncates it and adds one so no
    // section is empty. For example, 10,000,000 gives 451 buildings, 1,000,000 gives 45 + 1 = 46,
    // and 0 gives one of each.
    const auto count = [scale](int atTenMegabytes) { return static_cast<int>(atTenMegabytes * scale) + 1; };

    TJSONObject *buildings = GetObj(root, "buildings", true);
    // The bound count(450) is re-evaluated on each pass with the same result.
    for (int i = 0; i < count(450); ++i)
        AddBuilding(buildings, i, random);
    TJSONArray *teleports = GetArr(root, "teleports", true);
    for (int i = 0; i < count(3000); ++i)
        AddTeleport(teleports, i, random);
    TJSONArray *modifiers = GetArr(root, "terrain_modifiers", true);
    for (int i = 0; i < count(3000); ++i)
        AddTerrainModifier(modifiers, random);
    TJSONObject *vehicles = GetObj(root, "vehicle", true);
    for (int i = 0; i < count(120); ++i)
        AddVehicle(vehicles, i, random);
    TJSONArray *backgrounds = GetArr(root, "menubackgrounds", true);
    for (int i = 0; i < count(200); ++i)
        AddMenuBackground(backgrounds, i, random);
    TJSONArray *hats = GetArr(root, "hats", true);
    for (int i = 0; i < count(600); ++i)
        hats->Items.Add(std::make_unique<TJSONString>(hats, "kalap_" + std::to_string(i) + "_" + random.Pick(Zones)));
    return document;
}

// Copies text one character at a time, tracking whether it is inside a quoted string. Outside
// strings, each 0x or 0X followed by exactly eight hexadecimal digits becomes its decimal value,
// so 0x0000001F becomes 31. Shorter forms such as 0x1F are copied unchanged.
std::string HexaToDecimal(std::string_view text)
{
    const auto isHexDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    std::string result;
    result.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            result.push_back(c);
            // A backslash copies the next character too, so an escaped quote does not end the
            // string; a backslash at the very end is copied alone.
            if (c == '\\' && i + 1 < text.size())
                result.push_back(text[++i]);
            else if (c == '"')
                inString = false;
            continue;
        }
        // The opening quote itself is copied by the final push_back below, since it is not '0'.
        if (c == '"')
            inString = true;
        // The check i + 10 <= size keeps all ten characters of 0xHHHHHHHH inside text, so the
        // digit reads below never run past its end.
        if (c == '0' && i + 10 <= text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            std::uint32_t value = 0;
            std::size_t digits = 0;
            while (digits < 8 && isHexDigit(text[i + 2 + digits])) {
                const char d = text[i + 2 + digits];
                // d | 0x20 folds 'A'..'F' to lower case. Eight hex digits fill exactly 32 bits, so
                // value cannot overflow.
                value = value * 16 + static_cast<std::uint32_t>(d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
                ++digits;
            }
            if (digits == 8) {
                result += std::to_string(value);
                // Skips the x and the eight digits; the loop's ++i then steps past the last digit.
                i += 9;
                continue;
            }
        }
        // Any other character is copied as it is, including a 0 not followed by eight hex digits.
        // Scanning resumes at the next character, so the x of 0x1F is copied too.
        result.push_back(c);
    }
    return result;
}

// Starts the generator from the same state as MakeBenchDocument but uses fixed counts and
// map-sized ranges, drawing the four sections in a fixed order.
std::unique_ptr<TJSONObject> MakeBigGameDocument()
{
    TBenchRandom random;
    auto document = std::make_unique<TJSONObject>(nullptr);
    TJSONObject *root = document.get();
    SetStr(root, "modname", "Zsúfolt völgy");
    SetNum(root, "random_seed", ClassicMapSeed);
    TJSONObject *buildings = GetObj(root, "buildings", true);
    for (int i = 0; i < 3000; ++i)
        AddMapBuilding(buildings, i, random);
    TJSONArray *teleports = GetArr(root, "teleports", true);
    for (int i = 0; i < 1000; ++i)
        AddMapTeleport(teleports, i, random);
    TJSONArray *modifiers = GetArr(root, "terrain_modifiers", true);
    for (int i = 0; i < 1000; ++i)
        AddMapModifier(modifiers, i, random);
    // The cameras are stored under the menubackgrounds key.
    TJSONArray *cameras = GetArr(root, "menubackgrounds", true);
    for (int i = 0; i < 500; ++i)
        AddMapCamera(cameras, i, random);
    return document;
}
