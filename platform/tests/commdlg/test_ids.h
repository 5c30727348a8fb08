/* Resource ids of the common dialog tests: custom templates and the hook's own control. */
#pragma once

#define IDD_TEST_SAVE 300
#define IDD_TEST_FONT 301
#define IDD_TEST_COLOR 302
#define IDD_TEST_PRINT 303
#define IDC_TEST_EXTRA 2000
