// The first greetings (初めの挨拶), worded for a person, a company, a body or a shop.
// The output box is the one drag source: its selected text can be dragged out to another program.
#include "sections/designs.h"

namespace sections {

namespace {

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"初めの挨拶",        {  240,   120,  1815,   495}, {Mincho, 15.75, true}},
    {Kind::Output,     "Text1",     {},              { 3000,   120,  3495,   615}, ToolkitFont, MultiLine | DragSource},
    {Kind::List,       "List1",     {},              {  240,   720,  2415,  1815}, {Gothic, 9.75}},
    {Kind::Copy,       "Command1",  u"コピー",          { 3120,  1200,   735,   615}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 3120,  1920,   735,   615}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 5880,  1920,   735,   615}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "Command1", "Command2", "Command3", "List1"};
//  position: list label, phrase (output box)
const Entry entries[] = {
    /*  0 */ {u"時下益々ご清祥のことと・・・", u"時下益々ご清祥のこととお慶び申し上げます。"},
    /*  1 */ {u"いよいよご清栄のことと・・・", u"いよいよご清栄のこととお喜び申し上げます。"},
    /*  2 */ {u"貴殿におかれましては・・・", u"貴殿におかれましてはお変わりなくお過ごしのことと拝察いたしております。"},
    /*  3 */ {u"皆様におかれましては・・・", u"皆様におかれましては益々ご繁栄のこととお慶び申し上げます。"},
    /*  4 */ {u"ご尊台におかれましては・・・", u"ご尊台におかれましてはご健勝にお過ごしの御事大慶に存じます。"},
    /*  5 */ {u"皆々様にはお障りなく・・・", u"皆々様にはお障りなくお過ごしのこととお伺い申し上げます。"},
    /*  6 */ {u"御社におかれましては・・・", u"御社におかれましては益々ご発展のこととご拝察申し上げます。"},
    /*  7 */ {u"御社いよいよご繁栄のことと・・・", u"御社いよいよご繁栄のことと御慶び申し上げます。"},
    /*  8 */ {u"御社益々ご隆昌の段・・・", u"御社益々御隆昌の段御喜び申し上げます"},
    /*  9 */ {u"毎々格別ご愛賜り・・・", u"毎々格別ご愛顧賜り誠に有難うございます。"},
    /* 10 */ {u"会員各位におかれましては・・・", u"会員各位におかれましては益々ご壮健にお過ごしのこととお伺い申し上げます。"},
    /* 11 */ {u"貴店益々ご隆昌の御事・・・", u"貴店益々御隆昌の御事心より御慶び申し上げます。"},
    /* 12 */ {u"平素は格別お引き立て頂き・・・", u"平素は格別お引き立て頂き誠に有難うございます。"},
    /* 13 */ {u"貴下、益々ご清栄の御事・・・", u"貴下、益々ご清栄の御事御慶び申し上げます。"},
};
// clang-format on

} // namespace

const Design form4{
    .name = "Form4",
    .caption = u"初めの挨拶",
    .clientWidth = 6720,
    .clientHeight = 2805,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
