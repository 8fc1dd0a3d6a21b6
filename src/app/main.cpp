/*
 * Passes the arguments to Dispatch and exits with its result.
 */
#include "app/Commands.h"

int main(int argc, char** argv) { return app::Dispatch(argc, argv); }
