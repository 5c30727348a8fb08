/* Resource ids and exports of the test module. */
#define IDS_MODTEST_HELLO 1
#define MODTEST_ORD_ADD 1
#define MODTEST_ORD_NAME 2
#define MODTEST_ORD_ONLY 7
