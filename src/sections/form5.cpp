// Today's date in the Japanese era form. No list: the output box gets the date when the window
// is created, and after a copy the caret goes back to the start instead of selecting the text.
#include "sections/designs.h"

namespace sections {

namespace {

// clang-format off
//  kind               name        text             left   top  width height  font                  options
const Control controls[] = {
    {Kind::Header,     "Label1",    u"日　時",          {  120,   120,  1455,   375}, {Mincho, 15.75, true}},
    {Kind::Output,     "Text1",     {},              {  240,   600,  2655,   495}, {Gothic, 14.25}},
    {Kind::Copy,       "Command1",  u"コピー",          {  240,  1680,   735,   615}, ToolkitFont},
    {Kind::Clear,      "Command2",  u"クリア",          { 1200,  1680,   735,   615}, ToolkitFont},
    {Kind::Back,       "Command3",  u"戻る",           { 2880,  1680,   735,   615}, ToolkitFont},
};
const char *const tabOrder[] = {"Text1", "Command1", "Command2", "Command3"};
// clang-format on

} // namespace

const Design form5{
    .name = "Form5",
    .caption = u"日　時",
    .clientWidth = 3750,
    .clientHeight = 2505,
    .font = ToolkitFont,
    .controls = controls,
    .tabOrder = tabOrder,
    .selectAllAfterCopy = false,
    .showsToday = true,
};

} // namespace sections
