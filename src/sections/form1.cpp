// The seasonal greetings (時候): one per period of the year, with an explanation and alternatives.
#include "sections/designs.h"

namespace sections {

namespace {

const char16_t intro[] = u"前文の語り出しに使う、四季\r\nそれぞれの気候のことです。\r\n";

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"時　　候",         {  240,   240,  1575,   495}, {Mincho, 15.75, true}},
    {Kind::IntroBox,   "Text3",     intro,           { 2160,   240,  2415,   615}, {Gothic, 9.75}, MultiLine},
    {Kind::List,       "List1",     {},              {  240,   960,  1575,  1635}, {Gothic, 11.25}},
    {Kind::Output,     "Text1",     {},              { 2280,   960,  2415,   495}, {Mincho, 18}},
    {Kind::Note,       "Text2",     {},              { 2280,  1680,  2175,  1215}, {Gothic, 9.75}, MultiLine},
    {Kind::Copy,       "Command1",  u"コピー",          {  360,  3360,   735,   615}, {Gothic, 9.75}},
    {Kind::Clear,      "Command2",  u"クリア",          { 1320,  3360,   735,   615}, {Gothic, 9.75}},
    {Kind::Back,       "Command4",  u"戻る",           { 3720,  3360,   735,   615}, {Gothic, 9.75}},
};
const char *const tabOrder[] = {"List1", "Text1", "Command1", "Command2", "Text2", "Command4", "Text3"};
//  position: list label, phrase (output box), explanation (note box)
const Entry entries[] = {
    /*  0 */ {u"松七日", u"新春の候、",
              u"松(注連)の内とも言います。元旦より7日までの期間を言い、この時期は「頌春の候、」(しょうしゅんのこう)という言い方も使います。"},
    /*  1 */ {u"1月", u"厳寒の候、",
              u"１月＝睦月(むつき)。「酷寒の候、」、「大寒のみぎり、」(「大寒」21日頃)という言い方もします。"},
    /*  2 */ {u"2月", u"立春の候、",
              u"２月＝如月(きさらぎ)。ここに言う「立春」とは4日頃を言います。またこの時期は「余寒の候、」とか「晩冬の候、」とかも使います。"},
    /*  3 */ {u"3月", u"早春の候、",
              u"３月＝弥生(やよい)。「浅春の候、」「春暖のみぎり」という言い方も使います。"},
    /*  4 */ {u"4月", u"陽春の候、",
              u"４月＝卯月(うづき)。「春暖の候、」「春もたけなわの折」という言い方もよく使います。"},
    /*  5 */ {u"5月", u"新緑の候、",
              u"５月＝皐月(さつき)。「薫風の候、」「立夏の候、」とかも使いますが、この「立夏」とは5日頃からを指します。"},
    /*  6 */ {u"6月", u"初夏の候、",
              u"６月＝水無月(みなづき)。「梅雨の候、」とか「向暑のみぎり、」とかもよく使います。 "},
    /*  7 */ {u"7月", u"盛夏の候、",
              u"７月＝文月(ふみづき)。「酷暑の候、」とか「大暑の候、」という言い方も使いますが、ここに言う「大暑」とは23日頃からを言います。"},
    /*  8 */ {u"8月", u"晩夏の候、",
              u"８月＝葉月(はづき)。「残暑の候、」「立秋の候、」という言い方もしますが、この「立秋」とは7日頃から使います。"},
    /*  9 */ {u"9月", u"初秋の候、",
              u"９月＝長月(ながつき)。「秋涼の候、」とか「新秋の候、」とかも使います。"},
    /* 10 */ {u"10月", u"秋冷の候、",
              u"１０月＝神無月(かんなづき)。「錦秋の候、」とか「菊薫る候、」という言い方も使います。"},
    /* 11 */ {u"11月", u"晩秋の候、",
              u"１１月＝霜月(しもつき)。「霜秋の候、」とも「深秋の候、」という言い方も使います。"},
    /* 12 */ {u"12月", u"師走の候、",
              u"１２月＝師走(しわす)。「初冬の候、」とも「寒冷のみぎり、」とかも使います。"},
    /* 13 */ {u"年の暮れ", u"歳末のみぎり、",
              u"「年の瀬を迎えて心忙しい毎日ですが」とか「今年もいよいよ押詰まりましたが・・」とかもよく使います。"},
};
// clang-format on

} // namespace

const Design form1{
    .name = "Form1",
    .caption = u"時候",
    .clientWidth = 4980,
    .clientHeight = 4125,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
