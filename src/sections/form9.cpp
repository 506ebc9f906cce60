// The honorifics (敬称) after the addressee's name. Each phrase is the honorific after its own
// run of U+3000 and U+0020 blanks, different from row to row: keep them exactly as they are.
#include "sections/designs.h"

namespace sections {

namespace {

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"宛名（敬称）",       {  120,   120,  1695,   375}, {Gothic, 14.25, true}},
    {Kind::Output,     "Text1",     {},              { 2040,   240,  2415,   495}, {Gothic, 14.25}},
    {Kind::List,       "List1",     {},              {  360,   720,  1095,  1815}, {Gothic, 9.75}},
    {Kind::Note,       "Text2",     {},              { 2160,   960,  2055,   855}, {Gothic, 11.25}, MultiLine},
    {Kind::Copy,       "Command1",  u"コピー",          {  360,  2760,   735,   615}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 1440,  2760,   735,   615}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 3480,  2760,   855,   615}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "Command1", "Command2", "Command3", "List1", "Text2"};
//  position: list label, phrase (output box: blanks, then the honorific), explanation (note box)
const Entry entries[] = {
    /*  0 */ {u"様", u"          様",
              u"一般的な敬称。封筒の表書きと同じにする。"},
    /*  1 */ {u"殿", u"　　　  　殿",
              u"自分より目下に使い、目上には使わない。役所言葉。"},
    /*  2 */ {u"御中", u"　　　  　御中",
              u"団体や会社などの宛名に使う敬称。"},
    /*  3 */ {u"先生", u"　　　  　先生",
              u"教師・医者など。"},
    /*  4 */ {u"画伯", u"　　　  　画伯",
              u"画家の敬称。"},
    /*  5 */ {u"詩伯", u"　　　  　詩伯",
              u"詩人の敬称。"},
    /*  6 */ {u"宗匠", u"　　　  　宗匠",
              u"俳人の敬称。 "},
    /*  7 */ {u"大人", u"　　　 　 大人",
              u"歌人の敬称。"},
    /*  8 */ {u"貴兄", u"　　　 　 貴兄",
              u"友人の敬称。"},
    /*  9 */ {u"大兄", u"　　  　  大兄",
              u"先輩に使う敬称。"},
    /* 10 */ {u"詞兄", u"    　 　詞兄",
              u"文友に使う敬称"},
    /* 11 */ {u"各位", u"　　　 　各位",
              u"多人数の者への敬称。"},
};
// clang-format on

} // namespace

const Design form9{
    .name = "Form9",
    .caption = u"宛名",
    .clientWidth = 4695,
    .clientHeight = 3540,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
