// The transition words (起語) that open the body of a letter. Here the output box is Text2;
// the intro box Text1 is left out of the tab order, so "コピー" has the focus at opening.
#include "sections/designs.h"

namespace sections {

namespace {

const char16_t intro[] = u"これから本題の用件に入\r\nることを告知させるために\r\n使います。\r\n";

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"起　　語",         {  240,   120,  1455,   375}, {Mincho, 15.75, true}},
    {Kind::IntroBox,   "Text1",     intro,           { 2160,   120,  2535,   855}, {Gothic, 11.25}, MultiLine | NoTabStop},
    {Kind::List,       "List1",     {},              {  120,   720,  1815,  1860}, {Gothic, 11.25}},
    {Kind::Output,     "Text2",     {},              { 2160,  1200,  2415,   975}, {Gothic, 12}, MultiLine},
    {Kind::Copy,       "Command1",  u"コピー",          {  360,  2760,   735,   615}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 1560,  2760,   735,   615}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 3840,  2760,   735,   615}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "Command1", "Command2", "Command3", "List1", "Text2"};
//  position: list label, phrase (output box)
const Entry entries[] = {
    /*  0 */ {u"さて", u"さて"},
    /*  1 */ {u"ところで", u"ところで"},
    /*  2 */ {u"実は", u"実は"},
    /*  3 */ {u"ついては", u"ついては"},
    /*  4 */ {u"つきましては", u"つきましては"},
    /*  5 */ {u"早速用件に・・・", u"早速用件に入らせていただきます。"},
    /*  6 */ {u"早速本題に・・・", u"早速本題に入らせていただきます。"},
    /*  7 */ {u"これから本題に・・・", u"これから本題に入らせていただきます。"},
    /*  8 */ {u"さて本題です。", u"さて本題です。"},
    /*  9 */ {u"本題です", u"本題です。"},
    /* 10 */ {u"一筆・・・", u"一筆申し上げます。"},
    /* 11 */ {u"ときに", u"ときに"},
    /* 12 */ {u"承りますと", u"承りますと"},
    /* 13 */ {u"結論から・・・", u"結論から言いますと"},
};
// clang-format on

} // namespace

const Design form7{
    .name = "Form7",
    .caption = u"起語",
    .clientWidth = 4980,
    .clientHeight = 3450,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
