// Validates the winget manifests the build wrote against the published JSON Schemas (v1.10.0),
// and checks that they describe the setup and the MSI that were built.
// Usage: node validate.js <manifest folder> <schema folder> <setup> <package identifier> <msi>
//        <msiinfo>
'use strict';

const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const Ajv = require('ajv');
const YAML = require('yaml');

const [folder, schemas, setup, identifier, msi, msiinfo] = process.argv.slice(2);
const failures = [];
const expect = (condition, message) => {
  if (!condition) failures.push(message);
};

const ajv = new Ajv({allErrors: true, strict: false});
// The schemas' own formats: a 64-bit integer and an ISO date.
ajv.addFormat('long', {type: 'number', validate: Number.isInteger});
ajv.addFormat('date', /^\d{4}-\d{2}-\d{2}$/);
const manifests = {
  version: `${identifier}.yaml`,
  defaultLocale: `${identifier}.locale.ru-RU.yaml`,
  installer: `${identifier}.installer.yaml`,
};
const read = {};
for (const [type, file] of Object.entries(manifests)) {
  const schema = JSON.parse(
      fs.readFileSync(path.join(schemas, `manifest.${type}.1.10.0.json`), 'utf8'));
  const manifest = YAML.parse(fs.readFileSync(path.join(folder, file), 'utf8'));
  read[type] = manifest;
  const validate = ajv.compile(schema);
  if (!validate(manifest)) {
    failures.push(`${file}: ${ajv.errorsText(validate.errors, {separator: '; '})}`);
  }
  expect(manifest.ManifestType === type, `${file}: ManifestType ${manifest.ManifestType}`);
  expect(manifest.PackageIdentifier === identifier, `${file}: PackageIdentifier`);
}

const sha256 = (file) =>
  crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex').toUpperCase();
const installers = read.installer.Installers;
expect(installers.length === 2, 'two installers: the setup and the MSI');
const [nullsoft, wix] = installers;

expect(nullsoft.InstallerType === 'nullsoft' && nullsoft.Scope === 'user', 'nullsoft, user');
expect(nullsoft.InstallerSha256 === sha256(setup),
       `InstallerSha256 ${nullsoft.InstallerSha256} is not the setup's ${sha256(setup)}`);
expect(nullsoft.ProductCode === 'ru.larkomir.desktop', `ProductCode ${nullsoft.ProductCode}`);
// Every exit code of the setup's table (README.md) but 0 is in one list or the other.
const responses = Object.fromEntries(
    nullsoft.ExpectedReturnCodes.map((c) => [c.InstallerReturnCode, c.ReturnResponse]));
const expectedResponses = {
  1: 'cancelledByUser', 2: 'contactSupport', 20: 'packageInUse', 21: 'downgrade',
  22: 'installInProgress', 23: 'fileInUse', 24: 'fileInUse', 25: 'blockedByPolicy',
};
expect(JSON.stringify(responses) === JSON.stringify(expectedResponses),
       `ExpectedReturnCodes ${JSON.stringify(responses)}`);
expect(JSON.stringify(nullsoft.InstallerSuccessCodes) === JSON.stringify([10, 11, 12, 13, 14, 15, 16]),
       `InstallerSuccessCodes ${nullsoft.InstallerSuccessCodes}`);

// The MSI's codes as Windows Installer reads them from its Property table.
const properties = Object.fromEntries(
    childProcess.execFileSync(msiinfo, ['export', msi, 'Property'], {encoding: 'utf8'})
        .split('\r\n').slice(3).filter((line) => line).map((line) => line.split('\t')));
expect(wix.InstallerType === 'wix' && wix.Scope === 'machine', 'wix, machine');
expect(wix.InstallerSha256 === sha256(msi),
       `InstallerSha256 ${wix.InstallerSha256} is not the MSI's ${sha256(msi)}`);
expect(wix.ProductCode === properties.ProductCode,
       `ProductCode ${wix.ProductCode} is not the MSI's ${properties.ProductCode}`);
const entry = wix.AppsAndFeaturesEntries[0];
expect(entry.ProductCode === properties.ProductCode &&
           entry.UpgradeCode === properties.UpgradeCode &&
           entry.DisplayVersion === properties.ProductVersion,
       `AppsAndFeaturesEntries ${JSON.stringify(entry)}`);
expect(!('InstallerSuccessCodes' in wix) && !('InstallerSuccessCodes' in read.installer),
       'the setup\'s own exit codes are not the MSI\'s');
expect(read.version.PackageVersion === read.installer.PackageVersion &&
           read.version.PackageVersion === read.defaultLocale.PackageVersion,
       'one PackageVersion');

if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`${Object.keys(manifests).length} manifests valid for ${path.basename(setup)} and ` +
            path.basename(msi));
