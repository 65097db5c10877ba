#include "MorvaneResources.h"

#include "IconImages.h"
#include "platform/dialog/CommonControls.h"
#include "ui/ResourceIds.h"

namespace {

// WS_VISIBLE is part of the base style because a control created without it stays hidden. After
// the styles, a control row gives left, top, width and height: the drive box starts at 30, 7 and
// is 73 wide and 35 high. Dialog units scale with the dialog's font, so another font or size
// resizes the whole layout. By Windows convention a combo box's height includes its dropped list,
// which is why such boxes overlap the rows beneath them.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// WS_GROUP starts a new group, which runs until the next control that has the style, and arrow
// keys move within a group. In the find window the next, previous and stop buttons form one group
// this way, ended by the label after them. The order of the rows is also the Tab order, so moving
// a row changes how the keyboard walks the window. Fixed labels share the id -1 and cannot be told
// apart by it; a control that code must find needs an id of its own.
constexpr DWORD kLabel = kChild | WS_GROUP;

// The main window. Positions and sizes are dialog units.
constexpr DialogItemTemplate kMainItems[] = {
    {kComboBoxClass, IDC_DRIVE, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 30, 7, 73, 35},
    {kComboBoxClass, IDC_ADDRESS, "", kChild | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, WS_EX_RIGHT, 30, 40, 61, 30},
    {kEditClass, IDC_CLUSTER, "", kChild | ES_RIGHT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 35, 65, 31, 14},
    {kButtonClass, IDC_GO_TO_CLUSTER, "クラスタへ移動", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 31, 82, 45, 14},
    {kButtonClass, IDC_BPB, "Button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 16, 42, 12},
    {kButtonClass, IDC_FAT1, "Button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 28, 42, 12},
    {kButtonClass, IDC_FAT2, "Button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 41, 42, 12},
    {kButtonClass, IDC_ROOT, "Button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 53, 42, 12},
    {kButtonClass, IDC_DATA, "Button", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 145, 66, 42, 12},
    {kButtonClass, IDC_SHOW_FAT, "FAT として表示", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 131, 92, 63, 10},
    {kButtonClass, IDC_SHOW_DIRECTORY, "ディレクトリとして表示", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 209, 92, 77, 10},
    {kEditClass, IDC_DUMP, "", kChild | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE, 15, 105, 285, 275},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 202, 381, 50, 16},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 266, 381, 50, 16},
    {kStaticClass, -1, "ドライブ", kLabel | SS_CENTER, 0, 7, 7, 22, 8},
    {kStaticClass, -1, "アドレス", kLabel | SS_CENTER, 0, 7, 44, 22, 8},
    {kStaticClass, -1, "BPB", kLabel | SS_LEFT, 0, 119, 20, 15, 8},
    {kStaticClass, -1, "FAT1", kLabel | SS_LEFT, 0, 119, 32, 15, 8},
    {kStaticClass, -1, "FAT2", kLabel | SS_LEFT, 0, 119, 44, 15, 8},
    {kStaticClass, -1, "ROOT", kLabel | SS_LEFT, 0, 119, 56, 19, 8},
    {kStaticClass, -1, "DATA", kLabel | SS_LEFT, 0, 119, 69, 20, 8},
    {kButtonClass, -1, "アドレス(HEX)", kChild | BS_GROUPBOX, 0, 113, 7, 76, 74},
    {kStaticClass, -1, "FAT", kLabel | SS_LEFT, 0, 209, 42, 14, 8},
    {kStaticClass, -1, "ROOT", kLabel | SS_LEFT, 0, 209, 53, 20, 8},
    {kStaticClass, -1, "DISK", kLabel | SS_LEFT, 0, 209, 20, 17, 8},
    {kStaticClass, -1, "DATA", kLabel | SS_LEFT, 0, 209, 64, 19, 8},
    {kStaticClass, IDC_DISK_SIZE, "スタティック", kLabel | SS_RIGHT, 0, 234, 19, 63, 8},
    {kStaticClass, IDC_FAT_SIZE, "スタティック", kLabel | SS_RIGHT, 0, 234, 41, 63, 8},
    {kStaticClass, IDC_ROOT_SIZE, "スタティック", kLabel | SS_RIGHT, 0, 234, 52, 63, 8},
    {kStaticClass, IDC_DATA_SIZE, "スタティック", kLabel | SS_RIGHT, 0, 234, 63, 63, 8},
    {kButtonClass, -1, "サイズ(DEC)", kChild | BS_GROUPBOX, 0, 207, 7, 96, 78},
    {kStaticClass, -1, "ｸﾗｽﾀ", kLabel | SS_LEFT, 0, 209, 31, 18, 8},
    {kStaticClass, IDC_CLUSTER_SIZE, "スタティック", kLabel | SS_RIGHT, 0, 247, 30, 50, 8},
    {kStaticClass, IDC_LOCATION, "スタティック", kLabel | SS_LEFT, 0, 7, 389, 100, 8},
    {kStaticClass, -1, "クラスタ", kLabel | SS_LEFT, 0, 7, 66, 24, 8},
    {kStaticClass, IDC_MEDIA_TYPE, "スタティック", kLabel | SS_LEFT, 0, 31, 23, 52, 13},
    {kStaticClass, -1, "最後の空き", kLabel | SS_LEFT, 0, 209, 75, 34, 8},
    {kStaticClass, IDC_TAIL_SLACK, "スタティック", kLabel | SS_RIGHT, 0, 253, 74, 44, 8},
    {kStaticClass, IDC_FAT_TYPE, "スタティック", kLabel | SS_LEFT, 0, 119, 83, 69, 8},
};

// The About box; its icon control names icon 128.
constexpr DialogItemTemplate kAboutItems[] = {
    {kStaticClass, -1, "128", kChild | SS_ICON, 0, 11, 17, 20, 20},
    {kStaticClass, -1, "Morvane Version 1.2", kChild | SS_LEFT | SS_NOPREFIX | WS_GROUP, 0, 40, 10, 119, 8},
    {kStaticClass, -1, "Copyright (C) 2026 The Morvane authors", kChild | SS_LEFT | WS_GROUP, 0, 40, 25, 119, 8},
    {kButtonClass, IDOK, "OK", kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 178, 7, 50, 16},
};

// The partition window: the scheme, the faults of the table, the partitions.
constexpr DialogItemTemplate kPartitionItems[] = {
    {kStaticClass, -1, "方式:", kLabel | SS_LEFT, 0, 7, 7, 40, 8},
    {kStaticClass, IDC_PARTITION_SCHEME, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 50, 7, 330, 8},
    // The label above the faults names the list and gives their count; a
    // hostile table can have thousands, so they scroll.
    {kStaticClass, IDC_PARTITION_FAULT_COUNT, "問題:", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 20, 150, 8},
    {kListViewClass, IDC_PARTITION_FAULTS, "", kChild | LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 0, 7, 30,
     373, 52},
    {kStaticClass, -1, "パーティション(&P):", kLabel | SS_LEFT, 0, 7, 88, 100, 8},
    {kListViewClass, IDC_PARTITION_LIST, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0, 7, 98, 373, 100},
    {kButtonClass, IDOK, "表示(&S)", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 270, 204, 50, 14},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 330, 204, 50, 14},
};

// The files window: a filter over the list of every folder and file, the
// owner of the page on display, and the progress of the walk. Each control
// follows the label that names it.
constexpr DialogItemTemplate kFileListItems[] = {
    {kStaticClass, -1, "絞り込み(&S):", kLabel | SS_LEFT, 0, 7, 9, 44, 8},
    {kEditClass, IDC_FILE_FILTER, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 53, 7, 220, 14},
    {kButtonClass, IDOK, "絞り込む(&N)", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 279, 7, 74, 14},
    {kStaticClass, -1, "フォルダとファイル(&I):", kLabel | SS_LEFT, 0, 7, 26, 120, 8},
    // Several rows at once: they are saved together.
    {kListViewClass, IDC_FILE_ROWS, "", kChild | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP,
     0, 7, 36, 346, 160},
    {kStaticClass, IDC_FILE_OWNER, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 200, 346, 8},
    {kStaticClass, -1, "進み具合:", kLabel | SS_LEFT, 0, 7, 213, 36, 8},
    {kProgressClass, IDC_FILE_PROGRESS, "", kChild, 0, 45, 212, 308, 10},
    // A row of its own, wide enough for a card of millions of files with
    // thousands of unreadable sectors.
    {kStaticClass, IDC_FILE_PROGRESS_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 229, 290, 8},
    // Right of the list's label, after the list in the order of Tab: the
    // chosen rows saved into a folder.
    {kButtonClass, IDC_FILE_SAVE, "保存(&S)...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 299, 21, 54, 14},
    {kButtonClass, IDCANCEL, "閉じる", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 303, 226, 50, 14},
};

// A deleted FAT32 file whose high cluster word deletion cleared: the first
// clusters its bytes may start at, best first, with why each ranks where it
// does; the one chosen is saved.
constexpr DialogItemTemplate kSaveCandidateItems[] = {
    {kStaticClass, IDC_SAVE_CANDIDATE_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 266, 16},
    {kStaticClass, -1, "先頭クラスタの候補(&C):", kLabel | SS_LEFT, 0, 7, 26, 120, 8},
    {kListViewClass, IDC_SAVE_CANDIDATES, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0, 7, 36, 266, 90},
    {kButtonClass, IDOK, "この候補で保存(&O)", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 153, 132, 64, 14},
    {kButtonClass, IDCANCEL, "キャンセル", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 223, 132, 50, 14},
};

// The main window's save: the chain from a cluster (the one shown) with an
// optional size, a range of the drive in hexadecimal as the address box
// takes it, or the whole volume or drive as one image file; each with its
// own button, which asks where to. Each field's label stands before it, so
// that screen readers name the field by it.
constexpr DialogItemTemplate kSaveItems[] = {
    {kButtonClass, -1, "クラスタからのチェーン", kChild | BS_GROUPBOX, 0, 7, 7, 266, 62},
    {kStaticClass, -1, "先頭クラスタ", kLabel | SS_LEFT, 0, 14, 21, 90, 8},
    {kEditClass, IDC_SAVE_CLUSTER, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 108, 19, 74, 14},
    {kStaticClass, -1, "バイト数（空なら最後まで）", kLabel | SS_LEFT, 0, 14, 39, 92, 8},
    {kEditClass, IDC_SAVE_CHAIN_SIZE, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 108, 37, 74, 14},
    {kButtonClass, IDC_SAVE_CHAIN, "チェーンを保存(&C)...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 187, 50, 80, 14},
    {kButtonClass, -1, "ドライブの範囲（HEX、終わりのアドレスは含まない）", kChild | BS_GROUPBOX, 0, 7, 74, 266, 62},
    {kStaticClass, -1, "開始アドレス", kLabel | SS_LEFT, 0, 14, 88, 90, 8},
    {kEditClass, IDC_SAVE_RANGE_START, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 108, 86, 74, 14},
    {kComboBoxClass, IDC_SAVE_RANGE_HOW, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 14, 104, 90, 40},
    {kEditClass, IDC_SAVE_RANGE_END, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 108, 104, 74, 14},
    {kButtonClass, IDC_SAVE_RANGE, "範囲を保存(&R)...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 187, 117, 80, 14},
    {kButtonClass, -1, "イメージ", kChild | BS_GROUPBOX, 0, 7, 141, 266, 40},
    {kStaticClass, -1, "保存するもの", kLabel | SS_LEFT, 0, 14, 158, 50, 8},
    {kComboBoxClass, IDC_SAVE_IMAGE_WHAT, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 66, 156, 116, 40},
    {kButtonClass, IDC_SAVE_IMAGE, "イメージを保存(&I)...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 187, 156, 80, 14},
    {kButtonClass, IDCANCEL, "閉じる", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 223, 188, 50, 14},
};

// A name that exists in the destination already: replace it, keep both (the
// new one with " (2)"), or skip the file; the same for all that follow.
// Esc gives the save up before anything is written.
constexpr DialogItemTemplate kSaveConflictItems[] = {
    {kStaticClass, IDC_SAVE_CONFLICT_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 266, 24},
    {kButtonClass, IDC_SAVE_FOR_ALL, "以降すべてに適用(&A)", kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 36, 120, 10},
    {kButtonClass, IDC_SAVE_REPLACE, "置き換える(&R)", kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 88, 52, 60, 14},
    {kButtonClass, IDC_SAVE_KEEP_BOTH, "両方残す(&K)", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 151, 52, 60, 14},
    {kButtonClass, IDC_SAVE_SKIP, "スキップ(&S)", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 214, 52, 59, 14},
};

// A save under way: the file being written, the bar, the bytes with the
// rate and the time left, and 中止; at the end, what was saved and where
// the report is.
constexpr DialogItemTemplate kSaveProgressItems[] = {
    {kStaticClass, IDC_SAVE_PROGRESS_FILE, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 266, 8},
    {kProgressClass, IDC_SAVE_PROGRESS, "", kChild, 0, 7, 20, 266, 10},
    {kStaticClass, IDC_SAVE_PROGRESS_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 35, 266, 8},
    {kStaticClass, IDC_SAVE_PROGRESS_RESULT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 47, 266, 24},
    {kButtonClass, IDCANCEL, "中止", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 223, 74, 50, 14},
};

// The structure window: a row for each field of the page on display, what
// the page holds and where the drive and its boot record disagree, and the
// field chosen, named for screen readers.
constexpr DialogItemTemplate kStructureItems[] = {
    {kStaticClass, IDC_STRUCTURE_STATUS, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 346, 16},
    {kStaticClass, -1, "フィールド(&I):", kLabel | SS_LEFT, 0, 7, 26, 120, 8},
    {kListViewClass, IDC_STRUCTURE_ROWS, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP, 0, 7, 36, 346,
     160},
    {kStaticClass, IDC_STRUCTURE_FIELD, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 203, 290, 8},
    {kButtonClass, IDCANCEL, "閉じる", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 303, 200, 50, 14},
};

// The check window: what the check found, counted, over one row per
// finding; the progress of the check below, with the rate; and the buttons
// that check again and that stop the check or close the window. The label
// before the list names it for screen readers.
constexpr DialogItemTemplate kCheckItems[] = {
    {kStaticClass, IDC_CHECK_SUMMARY, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 9, 346, 8},
    {kStaticClass, -1, "問題(&I):", kLabel | SS_LEFT, 0, 7, 26, 120, 8},
    {kListViewClass, IDC_CHECK_ROWS, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP, 0, 7, 36, 346,
     148},
    {kStaticClass, -1, "進み具合:", kLabel | SS_LEFT, 0, 7, 191, 36, 8},
    {kProgressClass, IDC_CHECK_PROGRESS, "", kChild, 0, 45, 190, 308, 10},
    // A row of its own, the width of the window: a large card's sector
    // counts, the rate and the unreadable sectors.
    {kStaticClass, IDC_CHECK_PROGRESS_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 205, 346, 8},
    {kButtonClass, IDC_CHECK_AGAIN, "再検査(&R)", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 227, 216, 68, 14},
    {kButtonClass, IDCANCEL, "閉じる", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 303, 216, 50, 14},
};

// The find window: what to look for and how, the buttons, how far the
// search has come and the sectors it could not read. Each field's label
// stands before it, so that screen readers name the field by it. The labels
// carry no mnemonic: the framework's static controls draw "&" as it stands.
constexpr DialogItemTemplate kFindItems[] = {
    {kStaticClass, -1, "検索する内容", kLabel | SS_LEFT, 0, 7, 9, 60, 8},
    {kEditClass, IDC_FIND_PATTERN, "", kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 70, 7, 183, 14},
    {kStaticClass, -1, "読み方", kLabel | SS_LEFT, 0, 7, 27, 60, 8},
    {kComboBoxClass, IDC_FIND_ENCODING, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 70, 25, 130, 80},
    {kStaticClass, -1, "範囲", kLabel | SS_LEFT, 0, 7, 45, 60, 8},
    {kComboBoxClass, IDC_FIND_RANGE, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 70, 43, 130, 60},
    {kButtonClass, IDOK, "次を検索(&N)", kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 70, 63, 58, 16},
    {kButtonClass, IDC_FIND_PREVIOUS, "前を検索(&P)", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 133, 63, 58, 16},
    {kButtonClass, IDCANCEL, "中止", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 196, 63, 57, 16},
    {kStaticClass, -1, "進み具合", kLabel | SS_LEFT, 0, 7, 86, 60, 8},
    {kProgressClass, IDC_FIND_PROGRESS, "", kChild | WS_BORDER, 0, 70, 85, 183, 10},
    {kStaticClass, IDC_FIND_STATUS, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 100, 246, 8},
    {kStaticClass, IDC_FIND_MESSAGE, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 112, 246, 16},
    {kStaticClass, IDC_FIND_BAD_COUNT, "読めないセクタ", kLabel | SS_LEFT, 0, 7, 132, 246, 8},
    {kListViewClass, IDC_FIND_BAD_LIST, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 0, 7, 143, 246, 60},
};

// The scan of FAT1 for the cluster before the one shown, when it takes a
// while: how far it has come, and the button that stops it.
constexpr DialogItemTemplate kChainScanItems[] = {
    {kStaticClass, IDC_CHAIN_SCAN_TEXT, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 226, 16},
    {kProgressClass, IDC_CHAIN_SCAN_PROGRESS, "", kChild, 0, 7, 27, 226, 10},
    {kButtonClass, IDCANCEL, "中止", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 183, 43, 50, 14},
};

// The map window: the regions before the data area, the clusters, the line
// that names the cell pointed at, the legend, the places a mapfile's bad
// areas hit, and the mapfile buttons. The pictures carry their names for
// screen readers; each list follows the label that names it.
constexpr DialogItemTemplate kMapItems[] = {
    {kStaticClass, -1, "領域:", kLabel | SS_LEFT, 0, 7, 7, 30, 8},
    {kPictureClass, IDC_MAP_BAND, "ボリューム先頭の領域", kChild | WS_TABSTOP, 0, 40, 7, 313, 8},
    {kStaticClass, -1, "クラスタ:", kLabel | SS_LEFT, 0, 7, 19, 60, 8},
    {kPictureClass, IDC_MAP_PICTURE, "クラスタのマップ", kChild | WS_TABSTOP, 0, 7, 29, 346, 96},
    {kStaticClass, IDC_MAP_POINTED, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 128, 346, 16},
    {kStaticClass, IDC_MAP_LEGEND, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 146, 346, 24},
    {kStaticClass, IDC_MAP_STATUS, "", kLabel | SS_LEFT | SS_NOPREFIX, 0, 7, 172, 290, 8},
    {kProgressClass, IDC_MAP_PROGRESS, "", kChild, 0, 300, 172, 53, 8},
    {kStaticClass, -1, "mapfile の不良が当たる場所:", kLabel | SS_LEFT, 0, 7, 183, 160, 8},
    {kListViewClass, IDC_MAP_AFFECTED, "",
     kChild | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA | WS_BORDER | WS_TABSTOP, 0, 7, 193, 346,
     44},
    {kButtonClass, IDC_MAP_OPEN_MAPFILE, "mapfile を開く...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 7, 241, 70, 14},
    {kComboBoxClass, IDC_MAP_STAGE, "", kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 82, 241, 70, 40},
    {kButtonClass, IDC_MAP_SAVE_DOMAIN, "ドメイン mapfile を保存...", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 157, 241,
     110, 14},
    {kButtonClass, IDCANCEL, "閉じる", kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 303, 241, 50, 14},
};

constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 235, 55,
     "バージョン情報 Morvane", "MS UI Gothic", 9, 0, 0, 1, kAboutItems},
    {IDD_KELDRA_DIALOG, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT,
     WS_EX_APPWINDOW, 0, 0, 323, 404, "Morvane", "MS UI Gothic", 8, 400, 0, 0, kMainItems},
    {IDD_PARTITIONS, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 387, 225,
     "パーティション", "MS UI Gothic", 8, 400, 0, 0, kPartitionItems},
    {IDD_FILE_LIST, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 360, 247,
     "ファイル一覧", "MS UI Gothic", 9, 0, 0, 1, kFileListItems},
    {IDD_SAVE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 280, 209, "保存",
     "MS UI Gothic", 9, 0, 0, 1, kSaveItems},
    {IDD_SAVE_CONFLICT, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 280, 73,
     "同じ名前があります", "MS UI Gothic", 9, 0, 0, 1, kSaveConflictItems},
    {IDD_SAVE_PROGRESS, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 280, 95,
     "保存中", "MS UI Gothic", 9, 0, 0, 1, kSaveProgressItems},
    {IDD_SAVE_CANDIDATE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 280, 153,
     "先頭クラスタ", "MS UI Gothic", 9, 0, 0, 1, kSaveCandidateItems},
    {IDD_CHAIN_SCAN, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 240, 64,
     "前のクラスタ", "MS UI Gothic", 9, 0, 0, 1, kChainScanItems},
    {IDD_STRUCTURE, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 360, 221,
     "構造", "MS UI Gothic", 9, 0, 0, 1, kStructureItems},
    {IDD_MAP, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 360, 262, "マップ",
     "MS UI Gothic", 9, 0, 0, 1, kMapItems},
    {IDD_CHECK, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 360, 237,
     "検査", "MS UI Gothic", 9, 0, 0, 1, kCheckItems},
    {IDD_FIND, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 260, 210, "検索", "MS UI Gothic",
     9, 0, 0, 1, kFindItems},
};

constexpr StringResource kStrings[] = {
    {IDS_ABOUTBOX, "バージョン情報 Morvane(&A)..."},
    {IDS_PARTITIONS, "パーティション(&P)..."},
    {IDS_FIND, "検索(&F)..."},
    {IDS_FILE_LIST, "ファイル一覧(&L)..."},
    {IDS_STRUCTURE, "構造(&T)..."},
    {IDS_CHECK, "検査(&K)..."},
    {IDS_SAVE, "保存(&S)..."},
    {IDS_MAP, "マップ(&G)..."},
    // The framework's prompt when an integer field holds no number.
    {61712, "Enter an integer."},
};

constexpr ACCEL kPageKeys[] = {
    {FVIRTKEY | FNOINVERT, VK_PRIOR, ID_PAGE_UP},
    {FVIRTKEY | FNOINVERT, VK_NEXT, ID_PAGE_DOWN},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'P', ID_PARTITIONS},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'F', ID_FIND},
    {FVIRTKEY | FNOINVERT, VK_F3, ID_FIND_NEXT},
    {FVIRTKEY | FSHIFT | FNOINVERT, VK_F3, ID_FIND_PREVIOUS},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'L', ID_FILE_LIST},
    {FVIRTKEY | FCONTROL | FNOINVERT, VK_RIGHT, ID_NEXT_CLUSTER},
    {FVIRTKEY | FCONTROL | FNOINVERT, VK_LEFT, ID_PREVIOUS_CLUSTER},
    {FVIRTKEY | FALT | FNOINVERT, VK_LEFT, ID_HISTORY_BACK},
    {FVIRTKEY | FALT | FNOINVERT, VK_RIGHT, ID_HISTORY_FORWARD},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'T', ID_STRUCTURE},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'K', ID_CHECK},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'S', ID_SAVE},
    {FVIRTKEY | FCONTROL | FNOINVERT, 'G', ID_MAP},
};

// CKeldraApp::InitInstance loads the table by this id; without a match it gets no table, and the
// filter then translates no keys.
constexpr AcceleratorTable kAccelerators[] = {
    {IDR_ACCELERATOR, kPageKeys},
};

// One id covers all the sizes of the icon. The About box names it by number in the text "128", so
// a new value for the id must be repeated there.
constexpr IconResource kIcons[] = {
    {IDR_MAINFRAME, kProgramIconImages},
};

// FileVersion and ProductVersion appear again as numbers in kVersion below, {1, 2, 0, 0} and {1,
// 2, 0, 1}, and the About box spells out "1.2" as well. The text for --version comes from
// MORVANE_VERSION instead. A new version has to change all of these.
constexpr VersionString kVersionStrings[] = {
    {"CompanyName", "The Morvane authors"},
    {"FileDescription", "FAT フォーマットを意識してディスクのダンプをおこないます"},
    {"FileVersion", "1.2.0.0"},
    {"InternalName", "Morvane.EXE"},
    {"LegalCopyright", "Copyright (C) 2026 The Morvane authors"},
    {"OriginalFilename", "Morvane.EXE"},
    {"ProductName", "Morvane"},
    {"ProductVersion", "1.2.0.1"},
};

// Japanese, code page 932.
constexpr VersionRecord kVersion = {{1, 2, 0, 0}, {1, 2, 0, 1}, 0x0411, 0x03A4, kVersionStrings};

}  // namespace

// The module is built on the first call, and later calls return the same one. It is static because
// main hands its address to the framework, which uses it for as long as windows are made.
const CResourceModule& MorvaneResources()
{
    static const CResourceModule module{kDialogs, kStrings, kAccelerators, kIcons, &kVersion};
    return module;
}
