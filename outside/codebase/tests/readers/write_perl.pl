# Writes the 40-row sample table of the engine tests with Perl's XBase module: a dBase III table
# with a .dbt memo file, or of the version given (245: FoxPro with an .fpt memo file; 11: dBase IV).
use strict;
use warnings;
use XBase;

my ($path, $kind) = @ARGV;
my %options = (name => $path, field_names => ['NAME', 'QTY', 'NOTE', 'DAY', 'OK'],
    field_types => ['C', 'N', 'M', 'D', 'L'], field_lengths => [12, 6, 10, 8, 1],
    field_decimals => [0, 0, 0, 0, 0]);
$options{version} = $kind if defined $kind;
my $table = XBase->create(%options) or die XBase->errstr;
for my $i (0 .. 39) {
    $table->set_record($i, "p$i", $i * 3, ('note ' x ($i + 1)) . $i,
        sprintf('%04d%02d%02d', 2000 + $i % 20, 1 + $i % 12, 1 + $i % 28), $i % 2 == 0 ? 1 : 0)
        or die $table->errstr;
}
$table->close;
