#pragma once

// The numbers by which the program and its resources name each other.

// Dialog templates.
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_KELDRA_DIALOG = 102;
inline constexpr unsigned IDD_PARTITIONS = 103;
inline constexpr unsigned IDD_FIND = 104;
inline constexpr unsigned IDD_FILE_LIST = 105;
inline constexpr unsigned IDD_CHAIN_SCAN = 106;
inline constexpr unsigned IDD_STRUCTURE = 107;
inline constexpr unsigned IDD_CHECK = 108;
inline constexpr unsigned IDD_MAP = 109;
inline constexpr unsigned IDD_SAVE = 120;           // the main window's three choices
inline constexpr unsigned IDD_SAVE_CONFLICT = 121;  // a name that exists
inline constexpr unsigned IDD_SAVE_PROGRESS = 122;
inline constexpr unsigned IDD_SAVE_CANDIDATE = 123;  // a deleted file's first cluster

// Strings.
inline constexpr unsigned IDS_ABOUTBOX = 101;
inline constexpr unsigned IDS_PARTITIONS = 110;
inline constexpr unsigned IDS_FIND = 111;
inline constexpr unsigned IDS_FILE_LIST = 112;
inline constexpr unsigned IDS_STRUCTURE = 113;
inline constexpr unsigned IDS_CHECK = 114;
inline constexpr unsigned IDS_SAVE = 115;
inline constexpr unsigned IDS_MAP = 116;

// Icon and accelerator table.
inline constexpr unsigned IDR_MAINFRAME = 128;
inline constexpr unsigned IDR_ACCELERATOR = 130;

// The system menu's items: About, and before it the windows of their own.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;
inline constexpr unsigned IDM_PARTITIONS = 0x0020;
inline constexpr unsigned IDM_FIND = 0x0030;
inline constexpr unsigned IDM_FILE_LIST = 0x0040;
inline constexpr unsigned IDM_STRUCTURE = 0x0050;
inline constexpr unsigned IDM_CHECK = 0x0060;
inline constexpr unsigned IDM_SAVE = 0x0070;
inline constexpr unsigned IDM_MAP = 0x0080;

// Controls of the main dialog.
inline constexpr int IDC_DUMP = 1000;
inline constexpr int IDC_DRIVE = 1001;
inline constexpr int IDC_ADDRESS = 1002;
inline constexpr int IDC_BPB = 1003;
inline constexpr int IDC_FAT1 = 1004;
inline constexpr int IDC_FAT2 = 1005;
inline constexpr int IDC_ROOT = 1006;
inline constexpr int IDC_DATA = 1007;
inline constexpr int IDC_DISK_SIZE = 1008;
inline constexpr int IDC_FAT_SIZE = 1009;
inline constexpr int IDC_ROOT_SIZE = 1010;
inline constexpr int IDC_DATA_SIZE = 1011;
inline constexpr int IDC_CLUSTER_SIZE = 1012;
inline constexpr int IDC_SHOW_DIRECTORY = 1013;
inline constexpr int IDC_CLUSTER = 1014;
inline constexpr int IDC_GO_TO_CLUSTER = 1015;
inline constexpr int IDC_LOCATION = 1019;
inline constexpr int IDC_SHOW_FAT = 1020;
inline constexpr int IDC_MEDIA_TYPE = 1021;
inline constexpr int IDC_TAIL_SLACK = 1022;
inline constexpr int IDC_FAT_TYPE = 1024;

// Controls of the partition window.
inline constexpr int IDC_PARTITION_SCHEME = 1100;
inline constexpr int IDC_PARTITION_FAULTS = 1101;
inline constexpr int IDC_PARTITION_LIST = 1102;
inline constexpr int IDC_PARTITION_FAULT_COUNT = 1103;

// Controls of the files window.
inline constexpr int IDC_FILE_FILTER = 1300;
inline constexpr int IDC_FILE_ROWS = 1301;
inline constexpr int IDC_FILE_OWNER = 1302;
inline constexpr int IDC_FILE_PROGRESS = 1303;
inline constexpr int IDC_FILE_PROGRESS_TEXT = 1304;

// Controls of the window of the scan for the cluster before another.
inline constexpr int IDC_CHAIN_SCAN_TEXT = 1400;
inline constexpr int IDC_CHAIN_SCAN_PROGRESS = 1401;

// Controls of the structure window.
inline constexpr int IDC_STRUCTURE_ROWS = 1500;
inline constexpr int IDC_STRUCTURE_STATUS = 1501;
inline constexpr int IDC_STRUCTURE_FIELD = 1502;

// Controls of the check window.
inline constexpr int IDC_CHECK_ROWS = 1600;
inline constexpr int IDC_CHECK_SUMMARY = 1601;
inline constexpr int IDC_CHECK_PROGRESS = 1602;
inline constexpr int IDC_CHECK_PROGRESS_TEXT = 1603;
inline constexpr int IDC_CHECK_AGAIN = 1604;
// 1605-1649 for further controls of the check window.

// Controls of the map window.
inline constexpr int IDC_MAP_PICTURE = 1700;
inline constexpr int IDC_MAP_LEGEND = 1701;
inline constexpr int IDC_MAP_POINTED = 1702;
inline constexpr int IDC_MAP_OPEN_MAPFILE = 1703;
inline constexpr int IDC_MAP_AFFECTED = 1704;
inline constexpr int IDC_MAP_SAVE_DOMAIN = 1705;
inline constexpr int IDC_MAP_BAND = 1706;      // the regions before the data area
inline constexpr int IDC_MAP_STAGE = 1707;     // what the domain mapfile holds
inline constexpr int IDC_MAP_PROGRESS = 1708;
inline constexpr int IDC_MAP_STATUS = 1709;
// 1710-1749 for further controls of the map window.

// Controls of the save windows (the files window's save button too).
inline constexpr int IDC_FILE_SAVE = 1305;
inline constexpr int IDC_SAVE_FIRST = 1800;
// 1800-1899 for the controls of the save windows.
// The main window's three choices: a chain, a range, an image.
inline constexpr int IDC_SAVE_CLUSTER = 1800;
inline constexpr int IDC_SAVE_CHAIN_SIZE = 1801;
inline constexpr int IDC_SAVE_CHAIN = 1802;
inline constexpr int IDC_SAVE_RANGE_START = 1803;
inline constexpr int IDC_SAVE_RANGE_HOW = 1804;
inline constexpr int IDC_SAVE_RANGE_END = 1805;
inline constexpr int IDC_SAVE_RANGE = 1806;
inline constexpr int IDC_SAVE_IMAGE_WHAT = 1807;
inline constexpr int IDC_SAVE_IMAGE = 1808;
// A name that exists.
inline constexpr int IDC_SAVE_CONFLICT_TEXT = 1820;
inline constexpr int IDC_SAVE_REPLACE = 1821;
inline constexpr int IDC_SAVE_KEEP_BOTH = 1822;
inline constexpr int IDC_SAVE_SKIP = 1823;
inline constexpr int IDC_SAVE_FOR_ALL = 1824;
// The progress of a save.
inline constexpr int IDC_SAVE_PROGRESS_FILE = 1840;
inline constexpr int IDC_SAVE_PROGRESS = 1841;
inline constexpr int IDC_SAVE_PROGRESS_TEXT = 1842;
inline constexpr int IDC_SAVE_PROGRESS_RESULT = 1843;
// The choice among a deleted file's first clusters.
inline constexpr int IDC_SAVE_CANDIDATE_TEXT = 1860;
inline constexpr int IDC_SAVE_CANDIDATES = 1861;

// Commands of the page keys.
inline constexpr unsigned ID_PAGE_UP = 32771;
inline constexpr unsigned ID_PAGE_DOWN = 32772;
// Commands of the keys that open the windows of their own and step along.
inline constexpr unsigned ID_PARTITIONS = 32773;        // Ctrl+P
inline constexpr unsigned ID_FIND = 32774;              // Ctrl+F
inline constexpr unsigned ID_FIND_NEXT = 32775;         // F3
inline constexpr unsigned ID_FIND_PREVIOUS = 32776;     // Shift+F3
inline constexpr unsigned ID_FILE_LIST = 32777;         // Ctrl+L
inline constexpr unsigned ID_NEXT_CLUSTER = 32778;      // Ctrl+Right
inline constexpr unsigned ID_PREVIOUS_CLUSTER = 32779;  // Ctrl+Left
inline constexpr unsigned ID_HISTORY_BACK = 32780;      // Alt+Left
inline constexpr unsigned ID_HISTORY_FORWARD = 32781;   // Alt+Right
// Not Ctrl+I or Ctrl+M, which a terminal sends as Tab and Enter.
inline constexpr unsigned ID_STRUCTURE = 32782;         // Ctrl+T
inline constexpr unsigned ID_CHECK = 32783;             // Ctrl+K
inline constexpr unsigned ID_SAVE = 32784;              // Ctrl+S
// Not Ctrl+M, which a terminal sends as Enter.
inline constexpr unsigned ID_MAP = 32785;               // Ctrl+G

// Controls of the find window.
inline constexpr int IDC_FIND_PATTERN = 1100;
inline constexpr int IDC_FIND_ENCODING = 1101;
inline constexpr int IDC_FIND_RANGE = 1102;
inline constexpr int IDC_FIND_PREVIOUS = 1103;
inline constexpr int IDC_FIND_PROGRESS = 1104;
inline constexpr int IDC_FIND_STATUS = 1105;
inline constexpr int IDC_FIND_MESSAGE = 1106;
inline constexpr int IDC_FIND_BAD_COUNT = 1107;
inline constexpr int IDC_FIND_BAD_LIST = 1108;
