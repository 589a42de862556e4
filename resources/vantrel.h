/* Identifiers of VANTREL's resources and of the commands and controls in
   them. Shared by the application and the resource script. */
#ifndef VANTREL_H
#define VANTREL_H

#define ID_RESOURCE 100

#define IDM_FILE 110
#define IDM_NEW 111
#define IDM_OPEN 112
#define IDM_SAVE 113
#define IDM_SAVEAS 114
#define IDM_EXIT 115

#define IDM_HELP 190
#define IDM_HELPFORHELP 191
#define IDM_EXTENDEDHELP 192
#define IDM_KEYSHELP 193
#define IDM_HELPINDEX 194
#define IDM_ABOUT 195

#define IDD_ABOUT 900
#define IDC_ABOUT_TITLE 1902
#define IDC_ABOUT_AUTHOR 1903
#define IDC_ABOUT_COMPANY 1904
#define IDC_ABOUT_KIND 1905

#endif
