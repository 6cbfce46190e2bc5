// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The Tamsor developers
// Identifiers of the Windows program's resources; the dialog's numbers are the ones its
// templates have always had.
#pragma once

#define IDI_APP 128
#define IDR_CATALOGUE 200
#define IDD_MAIN 102

#define IDC_ADD_DIR 1001
#define IDC_SETTINGS 1002
#define IDC_LOG 1003
#define IDC_SCAN 1004
#define IDC_PROGRESS 1005
#define IDC_DIRS 1018
#define IDC_DELETE_DIR 1019
#define IDC_TOGGLE_LOG 1020
#define IDC_SAVE_PATHS 1024
#define IDC_GROUP_OPTIONS 1031
#define IDC_GROUP_STATUS 1032
#define IDC_STATUS 1040
#define IDC_BANNER 1041

// The commands of the context menus and the system menu.
#define IDM_ABOUT 16
#define IDM_DIR_ADD 32771
#define IDM_DIR_DELETE 32772
#define IDM_DIR_DELETE_ALL 32773
#define IDM_LOG_OPEN_FOLDER 32781
#define IDM_LOG_CLEAR_ALL 32782
#define IDM_LOG_CLEAR_SUCCEEDED 32783
#define IDM_LOG_CLEAR_FAILED 32784
#define IDM_LOG_SAVE 32785
#define IDM_LOG_UNDO 32786
#define IDM_TRAY_SHOW 32787
#define IDM_TRAY_QUIT 32788

// The settings dialog and the small dialogs it opens.
#define IDD_CONFIG 130
#define IDD_ASK_TEXT 131
#define IDD_TEXT_VIEWER 132
#define IDC_CHOOSER 1101
#define IDC_TREE 1102
#define IDC_RESTORE_DEFAULT 1103
#define IDC_DELETE_ALL 1104
#define IDC_SAVE_LIST 1105
#define IDC_LOAD_LIST 1106
#define IDC_START_SCHEME 1107
#define IDC_RECYCLE 1108
#define IDC_END_CLOSE 1109
#define IDC_PREVIEW_FIRST 1110
#define IDC_SCOPED 1111
#define IDC_APPLY 1112
#define IDC_MINI_TRAY 1113
#define IDC_DESCRIPTION 1114
#define IDC_DISCLAIMER 1115
#define IDC_DELETE_NOTE 1117
#define IDC_GROUP_OTHER 1118
#define IDC_ASK_LABEL 1201
#define IDC_ASK_EDIT 1202
#define IDC_TEXT 1301

// The scheme tree's context menu.
#define IDM_TREE_ADD_FOLDER 32791
#define IDM_TREE_ADD_TYPE 32792
#define IDM_TREE_DELETE 32793
#define IDM_TREE_DELETE_ALL 32794
#define IDM_TREE_RENAME 32795
#define IDM_KIND_PATTERN 32796
#define IDM_KIND_NOCASE 32797
#define IDM_KIND_WHOLE 32798
#define IDM_KIND_KEEP 32799

// The preview before a run.
#define IDD_PREVIEW 133
#define IDC_PREVIEW_WHERE 1401
#define IDC_PREVIEW_TOTALS 1402
#define IDC_PREVIEW_BY_DIR 1403
#define IDC_PREVIEW_BY_RULE 1404
#define IDC_PREVIEW_LIST 1405

// The settings dialog's live preview pane.
#define IDC_LIVE_PREVIEW 1116
#define IDC_LIVE_TITLE 1119
#define IDC_LIVE_SUMMARY 1120
#define IDC_LIVE_RULES 1121
