// The sign-placement charts of the yoga tests serve the report tests too.
#include "../yoga/yoga_fixture.cpp"
