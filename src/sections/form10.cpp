// The closing words (締めの言葉) of a letter.
#include "sections/designs.h"

namespace sections {

namespace {

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"締めの言葉",        {  360,   240,  2175,   495}, {Gothic, 14.25, true}},
    {Kind::List,       "List1",     {},              {  240,   840,  2415,  2310}, {Gothic, 11.25}},
    {Kind::Output,     "Text1",     {},              { 3000,   240,  2895,   855}, {Gothic, 11.25}, MultiLine},
    {Kind::Copy,       "Command1",  u"コピー",          { 3120,  1680,   735,   615}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 3120,  2520,   735,   615}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 5160,  2520,   735,   615}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "List1", "Command1", "Command2", "Command3"};
//  position: list label, phrase (output box)
const Entry entries[] = {
    /*  0 */ {u"右用件のみ", u"右用件のみ。"},
    /*  1 */ {u"まずはご挨拶まで・・・", u"まずはご挨拶まで。"},
    /*  2 */ {u"まずはご案内・・・", u"まずはご案内かたがたお知らせまで"},
    /*  3 */ {u"以上ご通知・・・", u"以上ご通知まで。"},
    /*  4 */ {u"右御礼かたがた・・・", u"右御礼かたがたご報告まで。"},
    /*  5 */ {u"右略儀ながら・・・", u"右略儀ながら書中をもってご通知申し上げます。"},
    /*  6 */ {u"右取り急ぎご連絡まで", u"右取り急ぎご連絡まで。"},
    /*  7 */ {u"以上です。", u"以上です。"},
    /*  8 */ {u"それでは末筆ながら・・・", u"それでは末筆ながら皆様のご健勝と多幸をお祈り申し上げます。"},
    /*  9 */ {u"右お詫びまで", u"右お詫びまで。"},
    /* 10 */ {u"右とりあえずご連絡まで", u"右取りあえずご連絡まで。"},
    /* 11 */ {u"右とり急いでのご報告まで。", u"右とり急いでのご報告まで。"},
    /* 12 */ {u"略儀ながら書中をもちまして・・・", u"略儀ながら書中をもちましてご挨拶とさせていただきます。"},
    /* 13 */ {u"末筆ながら皆様のご自愛を・・・", u"末筆ながらくれぐれもご自愛くださいますようお祈り申し上げます。"},
};
// clang-format on

} // namespace

const Design form10{
    .name = "Form10",
    .caption = u"締めの言葉",
    .clientWidth = 6165,
    .clientHeight = 3360,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
