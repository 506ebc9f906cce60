"""The layouts as the end-to-end tests reach them from outside: where the letter map's buttons are,
which window each opens, and where the controls of each section window are, in twips."""
from collections import namedtuple

# The letter map's nine buttons share one column: left 2400, 2175 × 495 twips.
BUTTON_LEFT, BUTTON_WIDTH, BUTTON_HEIGHT = 2400, 2175, 495

Button = namedtuple("Button", "name caption top opens")
# Top to bottom, as the letter map shows them.
BUTTONS = [
    Button("Command3", "頭語と結語", 120, "Form3"),
    Button("Command1", "時候", 600, "Form1"),
    Button("Command5", "初めの挨拶", 1080, "Form4"),
    Button("Command7", "起語", 1680, "Form7"),
    Button("Command9", "本人の呼称", 2160, "Form6"),
    Button("Command6", "締めの言葉", 3480, "Form10"),
    Button("Command8", "日時", 4200, "Form5"),
    Button("Command4", "宛名（敬称）", 5280, "Form9"),
    Button("Command2", "副文", 6000, "Form8"),
]
BUTTON_OPENING = {b.opens: b for b in BUTTONS}

# The buttons in the main window's tab order, from 頭語と結語 (focused at start).
TAB_ORDER = ["Command3", "Command1", "Command5", "Command6", "Command8", "Command4", "Command7",
             "Command2", "Command9"]

# A section window's controls as (left, top, width, height); list is None on the date window.
# first: the phrase of list entry 0; by_keyboard: (position, phrase) of an entry reached by keys.
Section = namedtuple("Section", "list output copy clear back first by_keyboard")
# clang-format off
SECTIONS = {
    "Form3":  Section((240, 840, 1575, 2085), (2280, 1200, 2295, 735), (480, 3840, 735, 615),
                      (1560, 3840, 735, 615), (3720, 3840, 735, 615), "拝啓・・・敬具", (10, "かしこ")),
    "Form1":  Section((240, 960, 1575, 1635), (2280, 960, 2415, 495), (360, 3360, 735, 615),
                      (1320, 3360, 735, 615), (3720, 3360, 735, 615), "新春の候、", (13, "歳末のみぎり、")),
    "Form4":  Section((240, 720, 2415, 1815), (3000, 120, 3495, 615), (3120, 1200, 735, 615),
                      (3120, 1920, 735, 615), (5880, 1920, 735, 615),
                      "時下益々ご清祥のこととお慶び申し上げます。", (8, "御社益々御隆昌の段御喜び申し上げます")),
    "Form7":  Section((120, 720, 1815, 1860), (2160, 1200, 2415, 975), (360, 2760, 735, 615),
                      (1560, 2760, 735, 615), (3840, 2760, 735, 615), "さて", (9, "本題です。")),
    "Form6":  Section((240, 720, 1215, 2010), (1680, 720, 1815, 495), (1680, 1680, 615, 495),
                      (1680, 2280, 615, 495), (2880, 2280, 615, 495), "私", (27, "親戚一同")),
    "Form10": Section((240, 840, 2415, 2310), (3000, 240, 2895, 855), (3120, 1680, 735, 615),
                      (3120, 2520, 735, 615), (5160, 2520, 735, 615), "右用件のみ。",
                      (13, "末筆ながらくれぐれもご自愛くださいますようお祈り申し上げます。")),
    "Form5":  Section(None, (240, 600, 2655, 495), (240, 1680, 735, 615),
                      (1200, 1680, 735, 615), (2880, 1680, 735, 615), None, None),
    "Form9":  Section((360, 720, 1095, 1815), (2040, 240, 2415, 495), (360, 2760, 735, 615),
                      (1440, 2760, 735, 615), (3480, 2760, 855, 615), "          様", (10, "    \u3000 \u3000詞兄")),
    "Form8":  Section((120, 960, 2295, 1410), (2760, 960, 1935, 1335), (480, 2880, 735, 615),
                      (1440, 2880, 735, 615), (3360, 2880, 735, 615), "追伸", (5, "付け加えますと、")),
}
# clang-format on


def tabs_to(button, focused="Command3"):
    """How many Tab presses move the main window's focus from one button to another."""
    return (TAB_ORDER.index(button) - TAB_ORDER.index(focused)) % len(TAB_ORDER)
