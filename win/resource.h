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
