// The opening and closing words (頭語と結語): the words that open and close a letter.
#include "sections/designs.h"

namespace sections {

namespace {

const char16_t intro[] = u"前文の中で書き出しのために任\r\n意に用いられる単語を「頭語」\r\nと言い、"
                         u"「頭語」に対応する任\r\n意の結びの言葉を「結語」と言います。\r\n";

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"頭語と結語",        {  120,   120,  1815,   495}, {Mincho, 15.75, true}},
    {Kind::IntroBox,   "Text3",     intro,           { 2160,   120,  2655,   975}, {Gothic, 9.75}, MultiLine},
    {Kind::List,       "List1",     {},              {  240,   840,  1575,  2085}, {Gothic, 11.25}},
    {Kind::Output,     "Text1",     {},              { 2280,  1200,  2295,   735}, {Gothic, 12}, MultiLine},
    {Kind::Note,       "Text2",     {},              { 2520,  2040,  2055,  1335}, {Gothic, 9.75}, MultiLine},
    {Kind::Copy,       "Command1",  u"コピー",          {  480,  3840,   735,   615}, {Gothic, 9}},
    {Kind::Clear,      "Command2",  u"クリア",          { 1560,  3840,   735,   615}, {Gothic, 9}},
    {Kind::Back,       "Command3",  u"戻る",           { 3720,  3840,   735,   615}, {Gothic, 9}},
};
const char *const tabOrder[] = {"Command1", "Command2", "Command3", "List1", "Text1", "Text2", "Text3"};
//  position: list label, phrase (output box), explanation (note box)
const Entry entries[] = {
    /*  0 */ {u"拝啓・・・", u"拝啓・・・敬具",
              u"拝啓は「身を低めて申し上げます」という意味があり、敬具は「つつしんでそなえます」の意味。フォーマルレターの決まり文句です。"},
    /*  1 */ {u"謹啓・・・", u"謹啓・・・謹白",
              u"拝啓よりさらに身を低めて表現する時に使い、「謹んで申し上げます」という意味です。"},
    /*  2 */ {u"謹呈・・・", u"謹呈・・・合掌",
              u"謹啓と同旨。"},
    /*  3 */ {u"前略・・・", u"前略・・・草々",
              u"略式の挨拶の時や急用の場合に使い、また親しい間柄において挨拶抜きで表現する場合に用います。"},
    /*  4 */ {u"急啓・・・", u"急啓・・・まずは取り急ぎ",
              u"急ぎの用件の時に使います。"},
    /*  5 */ {u"取り急ぎ・・・", u"取り急ぎ申し上げます。",
              u"急啓と同旨。「早速ながら申し上げます。」もよく使います。"},
    /*  6 */ {u"拝復・・・", u"拝復・・・ご返事方々",
              u"先方からの挨拶に対して折り返しての返事をする場合に使われ、返事を待たずに再び挨拶をする時は、「再啓」を用います。 "},
    /*  7 */ {u"お手紙拝見・・・", u"お手紙拝見させていただきました。",
              u"拝復と同様折り返しての返信の時。"},
    /*  8 */ {u"再啓・・・", u"再啓・・・失礼いたしました。",
              u"続けてもう一通または返事を待たずに再び書く時に使います。"},
    /*  9 */ {u"重ね・・・", u"重ね申し上げます。",
              u"再啓と同旨。"},
    /* 10 */ {u"かしこ", u"かしこ",
              u"主として女性が使う結語で、畏れ敬う意味があります。"},
};
// clang-format on

} // namespace

const Design form3{
    .name = "Form3",
    .caption = u"頭語と結語",
    .clientWidth = 5010,
    .clientHeight = 4635,
    .font = {Gothic, 8.25},
    .controls = controls,
    .tabOrder = tabOrder,
    .entries = entries,
};

} // namespace sections
