#pragma once
// Static holders live for one run of the application. A restart inside one process (scenarios, the plane's
// take-off) must start them afresh, as a new launch would.
void ResetStatics();
