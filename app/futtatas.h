// The program's one fixed script: build the four tables, then four demonstrations,
// each the layout, the panels and a wait for a key; then close the screen.
#pragma once

void Futtatas();
