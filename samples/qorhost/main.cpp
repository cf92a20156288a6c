// The sample host: placeholder until the host's window is built.
int main() { return 0; }
