// placeholder until the parser lands
#include "url/url.h"
