// The dialogue: asks for the site, writes the hour table and draws the dial.
#pragma once

void umbrastellacorn();
