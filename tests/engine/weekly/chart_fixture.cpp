// The sign-placement charts of the yoga tests serve the weekly tests too.
#include "../yoga/yoga_fixture.cpp"
