// The fixed constants of key generation, kept together so that no change to
// them can go unnoticed (tests pin every shape rule and the derived keys).
#include "core/key_constants.h"

namespace tessarn::core {

// Six distinct pairs of the letters A-F; pattern Ai becomes the text of Xi.
const std::array<std::u16string_view, 6> kInLoopPatterns = {u"BE", u"FA", u"CD",
                                                            u"EB", u"DA", u"FC"};

// Stage 1: A1..A6, then 28 distinct digit pairs, each to two ASCII letters.
const std::array<Substitution, 34> kShapingStage1 = {{
    {u"BE", u"qX"}, {u"FA", u"Lm"}, {u"CD", u"wT"}, {u"EB", u"Hd"}, {u"DA", u"zK"}, {u"FC", u"Rp"},
    {u"07", u"gV"}, {u"13", u"sN"}, {u"29", u"Yb"}, {u"34", u"uF"}, {u"46", u"cJ"}, {u"58", u"Wo"},
    {u"61", u"nE"}, {u"72", u"Qi"}, {u"85", u"tG"}, {u"90", u"Zh"}, {u"03", u"kM"}, {u"18", u"Pa"},
    {u"22", u"vS"}, {u"37", u"Ay"}, {u"41", u"jU"}, {u"55", u"Bx"}, {u"66", u"rC"}, {u"79", u"Dl"},
    {u"84", u"eO"}, {u"96", u"Iw"}, {u"00", u"fR"}, {u"11", u"Xk"}, {u"25", u"mY"}, {u"32", u"Tq"},
    {u"48", u"hB"}, {u"53", u"Ns"}, {u"69", u"oZ"}, {u"87", u"Gu"},
}};

// Stage 2: 24 distinct pairs in four groups of six (letter+digit, two digits,
// digit+letter, two digits); replaced by X1..X6 in turn, four times over.
const std::array<std::u16string_view, 24> kShapingStage2 = {
    u"A3", u"B7", u"C1", u"D9", u"E5", u"F2", u"24", u"57", u"80", u"16", u"93", u"38",
    u"4A", u"8B", u"2C", u"6D", u"0E", u"9F", u"71", u"05", u"62", u"47", u"99", u"33",
};

// Stage 3: twenty distinct digit triples, each to digit, letter, digit.
const std::array<Substitution, 20> kShapingStage3 = {{
    {u"123", u"4k8"}, {u"234", u"7Q1"}, {u"345", u"2w9"}, {u"456", u"5R3"}, {u"567", u"8j0"},
    {u"678", u"1Z6"}, {u"789", u"3m7"}, {u"890", u"6P2"}, {u"901", u"9d4"}, {u"012", u"0X5"},
    {u"111", u"2h8"}, {u"222", u"5T1"}, {u"333", u"8c6"}, {u"444", u"1V9"}, {u"555", u"4n3"},
    {u"666", u"7G0"}, {u"777", u"0s2"}, {u"888", u"3K5"}, {u"999", u"6b7"}, {u"000", u"9Y4"},
}};

// Stage 4: 46 distinct pairs of a digit followed by a digit or a letter A-F,
// each to one ASCII letter.
const std::array<Substitution, 46> kShapingStage4 = {{
    {u"0A", u"m"}, {u"0F", u"Q"}, {u"01", u"x"}, {u"09", u"B"}, {u"1B", u"r"}, {u"1E", u"K"},
    {u"12", u"t"}, {u"17", u"W"}, {u"2A", u"e"}, {u"2D", u"H"}, {u"23", u"y"}, {u"28", u"N"},
    {u"3C", u"u"}, {u"3F", u"G"}, {u"30", u"i"}, {u"36", u"S"}, {u"4B", u"o"}, {u"4E", u"J"},
    {u"45", u"p"}, {u"49", u"D"}, {u"5A", u"a"}, {u"5D", u"L"}, {u"51", u"s"}, {u"56", u"Z"},
    {u"6C", u"d"}, {u"6F", u"X"}, {u"64", u"f"}, {u"68", u"C"}, {u"7B", u"g"}, {u"7E", u"V"},
    {u"70", u"h"}, {u"73", u"M"}, {u"8A", u"j"}, {u"8D", u"P"}, {u"82", u"k"}, {u"86", u"R"},
    {u"9C", u"l"}, {u"9E", u"T"}, {u"91", u"n"}, {u"94", u"U"}, {u"0C", u"b"}, {u"1D", u"Y"},
    {u"2F", u"c"}, {u"3B", u"E"}, {u"5C", u"q"}, {u"7A", u"w"},
}};

}  // namespace tessarn::core
