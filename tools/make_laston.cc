// Placeholder until the log maker lands.
int main() { return 0; }
