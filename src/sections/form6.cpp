// The words for the writer's own side (本人の呼称): the writer, the home, the company, the family.
#include "sections/designs.h"

namespace sections {

namespace {

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"本人の呼称",        {  120,   120,  1695,   375}, {Gothic, 14.25, true}},
    {Kind::List,       "List1",     {},              {  240,   720,  1215,  2010}, {Gothic, 9.75}},
    {Kind::Output,     "Text1",     {},              { 1680,   720,  1815,   495}, {Gothic, 14.25}},
    {Kind::Copy,       "Command1",  u"コピー",          { 1680,  1680,   615,   495}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 1680,  2280,   615,   495}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 2880,  2280,   615,   495}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "Command1", "Command2", "Command3", "List1"};
//  position: list label, phrase (output box)
const Entry entries[] = {
    /*  0 */ {u"私", u"私"},
    /*  1 */ {u"私儀", u"私議"},
    /*  2 */ {u"当方", u"当方"},
    /*  3 */ {u"私ども", u"私ども"},
    /*  4 */ {u"私こと", u"私こと"},
    /*  5 */ {u"小生", u"小生"},
    /*  6 */ {u"不肖", u"不肖"},
    /*  7 */ {u"拙宅", u"拙宅"},
    /*  8 */ {u"小宅", u"小宅"},
    /*  9 */ {u"弊社", u"弊社"},
    /* 10 */ {u"小社", u"小社"},
    /* 11 */ {u"本署", u"本署"},
    /* 12 */ {u"当庁", u"当庁"},
    /* 13 */ {u"当課", u"当課"},
    /* 14 */ {u"当院", u"当院"},
    /* 15 */ {u"当校", u"当校"},
    /* 16 */ {u"当園", u"当園"},
    /* 17 */ {u"本学", u"本学"},
    /* 18 */ {u"我が部", u"我が部"},
    /* 19 */ {u"主人", u"主人"},
    /* 20 */ {u"家内", u"家内"},
    /* 21 */ {u"子供たち", u"子供たち"},
    /* 22 */ {u"故人", u"故人"},
    /* 23 */ {u"亡き父", u"亡き父"},
    /* 24 */ {u"亡き母", u"亡き母"},
    /* 25 */ {u"家族一同", u"家族一同"},
    /* 26 */ {u"親類一族", u"親類一同"},
    /* 27 */ {u"親戚一同", u"親戚一同"},
};
// clang-format on

} // namespace

const Design form6{
    .name = "Form6",
    .caption = u"本人の呼称",
    .clientWidth = 3690,
    .clientHeight = 2895,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
